#pragma once

#include <QString>

// This machine's stand-ins for the sharing services and the Services menu entry of other apps,
// each writing where this port's reader of that app looks:
// - makeSticky takes a NamedBoard and makes a sticky of its text, a new ".rtfd" package in the
//   Stickies folder;
// - readingList takes one http(s) link and adds it to the Reading List in Safari's
//   Bookmarks.plist;
// - Freeform's sharing extension (FreeformPack::shareService) takes one link and puts it on a
//   new board of the boards store;
// - Journal's (JournalShare::service) takes one text and adds it as an entry to journalPath().
// A store that is there but cannot be read as its app keeps it is left alone: the service fails.
namespace LinuxShares {

inline const QString makeSticky = QStringLiteral("Make Sticky");
inline const QString readingList = QStringLiteral("com.apple.share.System.add-to-safari-reading-list");

// Adds the services to the system's (SystemShareServices); calls after the first do nothing.
void install();

// A new live board in Freeform's boards store (FreeformPack::storePath()), made with its
// folders and tables when it is not there yet, kept as Freeform keeps its boards: identifiers as
// the 16 bytes of a UUID, the activity time in seconds since 2001; with one item on it when
// asked. Answers its identifier as upper-case UUID text; throws StoreError with the reason when
// the store cannot be made or written.
QString addBoard(const QString &title, bool withItem);

// The Journal stand-in: a SQLite file in the platform data folder with one table,
// entries(id TEXT, text TEXT, created REAL: seconds since 2001-01-01 UTC).
QString journalPath();

}
