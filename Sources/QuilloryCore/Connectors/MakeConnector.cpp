#include "MakeConnector.h"

#include "DocumentsConnector.h"
#include "DriveConnector.h"
#include "FinderConnector.h"
#include "FreeformConnector.h"
#include "PendingConnector.h"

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
    case Source::messages:
    case Source::mail:
    case Source::calls:
    case Source::photos:
    case Source::books:
    case Source::voicememos:
    case Source::podcasts:
    case Source::chrome:
    case Source::edge:
    case Source::firefox:
        return std::make_unique<PendingConnector>(source);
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
