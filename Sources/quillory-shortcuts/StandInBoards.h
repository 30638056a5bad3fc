#pragma once

#include <QString>

// Freeform's board creation on this machine: a new board in the boards store, written as the
// sharing extension's stand-in writes its boards (LinuxShares::addBoard).
namespace StandInBoards {

struct Board {
    QString id; // upper-case UUID text
    QString title;
};

// Throws ToolError when the store cannot be opened or written.
Board create(const QString &title);
// The board's link, the identifier in lower case as Freeform writes it.
QString link(const QString &id);

}
