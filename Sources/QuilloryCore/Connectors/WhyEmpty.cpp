/*
 * Chooses the sentence for an empty source with one switch over Source, using the display name
 * fetched first. Mail leaves the wording to its connector and the synced drives are asked for
 * their folders; the other cases only put text together.
 */
#include "WhyEmpty.h"

#include "DriveConnector.h"
#include "FinderConnector.h"
#include "MailConnector.h"

QString whyEmpty(Source source)
{
    const QString name = appName(source);
    // There is no default label, so a compiler that checks enum switches can point out a new
    // Source that has no case here.
    switch (source) {
    case Source::calendar:
    case Source::reminders:
    case Source::contacts:
    case Source::notes:
    case Source::safari:
    case Source::photos:
        return QStringLiteral("Nothing in ") + name + QStringLiteral(" yet.");
    case Source::stickies: return QStringLiteral("No stickies on the desktop.");
    case Source::textedit:
    case Source::preview:
        return QStringLiteral("No ") + name + QStringLiteral(" files in iCloud Drive. Quillory lists the ones in ") + name +
               QStringLiteral("'s iCloud folder.");
    case Source::pages:
    case Source::numbers:
    case Source::keynote:
    case Source::word:
    case Source::excel:
    case Source::powerpoint:
        return QStringLiteral("Spotlight finds no ") + name + QStringLiteral(" documents on this Mac.");
    // The 60 days here and the 30 for calls are written into the text, so they do not follow a
    // constant as Finder's number does.
    case Source::messages: return QStringLiteral("No messages in the last 60 days.");
    case Source::mail: return MailConnector().whyEmpty();
    case Source::calls: return QStringLiteral("No calls in the last 30 days.");
    case Source::books: return QStringLiteral("No highlights or notes in Books yet.");
    case Source::voicememos: return QStringLiteral("No recordings in Voice Memos.");
    case Source::podcasts: return QStringLiteral("Nothing played in Podcasts lately.");
    case Source::freeform: return QStringLiteral("No boards in Freeform yet.");
    case Source::icloud: return QStringLiteral("Nothing in iCloud Drive yet.");
    case Source::finder:
        // Taking the number from FinderConnector keeps the sentence in step with that constant.
        return QStringLiteral("No tagged files in your home folder, and nothing opened in the last %1 days.")
            .arg(FinderConnector::recentDays);
    case Source::chrome:
    case Source::edge:
    case Source::firefox:
        return QStringLiteral("No bookmarks in ") + name + QStringLiteral(" yet.");
    case Source::googledrive:
    case Source::onedrive:
    case Source::dropbox:
        // Having no synced folder and having one with nothing in it call for different sentences,
        // so the folders are looked up at the time of the call.
        if (DriveConnector(source).folders().isEmpty())
            return name + QStringLiteral(" isn't syncing a folder to this Mac yet.");
        return QStringLiteral("Nothing in ") + name + QStringLiteral(" yet.");
    }
    // Reached only by a value that matches no case above; without it such a call would run off the
    // end of the function.
    return QStringLiteral("Nothing in ") + name + QStringLiteral(" yet.");
}
