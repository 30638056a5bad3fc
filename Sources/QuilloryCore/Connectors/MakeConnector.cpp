#include "MakeConnector.h"

#include "BooksConnector.h"
#include "CallsConnector.h"
#include "DocumentsConnector.h"
#include "DriveConnector.h"
#include "FinderConnector.h"
#include "FreeformConnector.h"
#include "MailConnector.h"
#include "MessagesConnector.h"
#include "PendingConnector.h"
#include "PodcastsConnector.h"

std::unique_ptr<Connector> makeConnector(Source source, EventStore *store)
{
    Q_UNUSED(store);
    switch (source) {
    case Source::calendar:
    case Source::reminders:
    case Source::contacts:
    case Source::notes:
    case Source::stickies:
    case Source::safari:
    case Source::photos:
    case Source::voicememos:
    case Source::chrome:
    case Source::edge:
    case Source::firefox:
        return std::make_unique<PendingConnector>(source);
    case Source::messages: return std::make_unique<MessagesConnector>(source);
    case Source::mail: return std::make_unique<MailConnector>(source);
    case Source::calls: return std::make_unique<CallsConnector>(source);
    case Source::books: return std::make_unique<BooksConnector>(source);
    case Source::podcasts: return std::make_unique<PodcastsConnector>(source);
    case Source::icloud:
    case Source::googledrive:
    case Source::onedrive:
    case Source::dropbox:
        return std::make_unique<DriveConnector>(source);
    case Source::finder:
        return std::make_unique<FinderConnector>(source);
    case Source::freeform:
        return std::make_unique<FreeformConnector>();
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
