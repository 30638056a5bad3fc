/*
 * Chooses the connector class for a source and hands the new object to the caller, who owns it.
 * Sources that share a class are told apart by the source passed to its constructor. The store
 * goes to the calendar and reminders connectors as it is, null included.
 */
#include "MakeConnector.h"

#include "BooksConnector.h"
#include "CalendarConnector.h"
#include "CallsConnector.h"
#include "ChromiumConnector.h"
#include "ContactsConnector.h"
#include "DocumentsConnector.h"
#include "DriveConnector.h"
#include "FinderConnector.h"
#include "FirefoxConnector.h"
#include "FreeformConnector.h"
#include "MailConnector.h"
#include "MessagesConnector.h"
#include "NotesConnector.h"
#include "PhotosConnector.h"
#include "PodcastsConnector.h"
#include "RemindersConnector.h"
#include "SafariConnector.h"
#include "StickiesConnector.h"
#include "VoiceMemosConnector.h"

std::unique_ptr<Connector> makeConnector(Source source, EventStore *store)
{
    switch (source) {
    case Source::calendar: return std::make_unique<CalendarConnector>(store);
    case Source::reminders: return std::make_unique<RemindersConnector>(store);
    case Source::contacts: return std::make_unique<ContactsConnector>();
    case Source::notes: return std::make_unique<NotesConnector>();
    case Source::photos: return std::make_unique<PhotosConnector>();
    case Source::stickies: return std::make_unique<StickiesConnector>(source);
    case Source::safari: return std::make_unique<SafariConnector>(source);
    case Source::voicememos: return std::make_unique<VoiceMemosConnector>(source);
    case Source::messages: return std::make_unique<MessagesConnector>(source);
    case Source::mail: return std::make_unique<MailConnector>(source);
    case Source::calls: return std::make_unique<CallsConnector>(source);
    case Source::books: return std::make_unique<BooksConnector>(source);
    case Source::podcasts: return std::make_unique<PodcastsConnector>(source);
    // Both browsers are read by the same class, which learns from its argument which one it stands
    // for.
    case Source::chrome:
    case Source::edge:
        return std::make_unique<ChromiumConnector>(source);
    case Source::firefox: return std::make_unique<FirefoxConnector>(source);
    case Source::freeform: return std::make_unique<FreeformConnector>();
    case Source::icloud:
    case Source::googledrive:
    case Source::onedrive:
    case Source::dropbox:
        return std::make_unique<DriveConnector>(source);
    case Source::finder:
        return std::make_unique<FinderConnector>(source);
    // These sources leave the switch and get the DocumentsConnector below. They are listed one by
    // one, with no default, so that a compiler that checks enum switches can point out a newly
    // added source; without a case of its own, such a source would end up as a DocumentsConnector
    // too.
    case Source::textedit:
    case Source::pages:
    case Source::numbers:
    case Source::keynote:
    case Source::preview:
    case Source::word:
    case Source::excel:
    case Source::powerpoint:
        break;
    }
    return std::make_unique<DocumentsConnector>(source);
}
