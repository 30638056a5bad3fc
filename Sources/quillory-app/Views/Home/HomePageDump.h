#pragma once

#include <QJsonObject>

class HomeCard;
class HomePage;
class StatStrip;

// Home as its view-models give it, for the page's reference dumps.
QJsonObject dump(const HomePage &page);
QJsonObject dump(const StatStrip &strip);
// A card as its frame shows it: its title, the row counts it can take and the one shown, its
// content's lines and its footer.
QJsonObject dump(const HomeCard &card);
