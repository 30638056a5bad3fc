#pragma once

#include <QString>

// Freeform's board creation on this machine: a new board in the boards store under the
// Library folder (made with its tables when it is not there yet), as Freeform itself keeps it:
// the identifier as the 16 bytes of a UUID, the activity time in seconds since 2001.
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
