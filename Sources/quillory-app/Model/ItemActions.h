#pragma once

#include <QString>

struct Item;

// What a list or a menu does with an item outside the app: open it or its app, show its
// place or its file, call or reply. The row lists reach the model's write-backs through it.
class ItemActions {
public:
    virtual ~ItemActions() = default;

    // Opens the item in its own app; one that cannot be shown opens that app, or nothing.
    virtual void open(const Item &item) = 0;
    // Starts the app or brings it forward; nothing when it is not installed.
    virtual void open(const QString &bundleID) = 0;
    // Opens the link with the system's handler for it; nothing for a text that is no link.
    virtual void openURL(const QString &text) = 0;
    // Shows an event's place in Maps; nothing for any other item or a place that is no place.
    virtual void showInMaps(const Item &item) = 0;
    // Shows the file selected in the file manager.
    virtual void reveal(const Item &item) = 0;
    // Calls a phone number, or an address over an audio call; nothing in a demo run.
    virtual void call(const QString &handle) = 0;
    // Opens Mail's reply window for the message, else a new email to its sender.
    virtual void replyInMail(const Item &item, bool all) = 0;
};
