#pragma once

#include <QString>

// The tile that leads to the maker's music-library app, Brindle: the app itself when it is
// installed, else its web page.
namespace BrindleLink {

// The app's bundle identifier, its web page and its page in the phone's app store.
QString macID();
QString site();
// The web page's host, as the texts that lead there name it.
QString domain();
QString phoneStore();

QString name();
QString phoneLine();

// What to open: the bundle identifier when the app is installed, else the web page.
QString macTarget(bool installed);
// The tile's line, naming the web page's host when the app is not installed.
QString line(bool installed);

} // namespace BrindleLink
