#include "MakeConnector.h"

#include "ChromiumConnector.h"
#include "DocumentsConnector.h"
#include "DriveConnector.h"
#include "FinderConnector.h"
#include "FirefoxConnector.h"
#include "PendingConnector.h"
#include "SafariConnector.h"
#include "StickiesConnector.h"
#include "VoiceMemosConnector.h"

std::unique_ptr<Connector> makeConnector(Source source, EventStore *store)
{
    Q_UNUSED(store);
    switch (source) {
    case Source::calendar:
    case Source::reminders:
    case Source::contacts:
    case Source::notes:
    case Source::messages:
    case Source::mail:
    case Source::calls:
    case Source::photos:
    case Source::books:
    case Source::podcasts:
    case Source::freeform:
        return std::make_unique<PendingConnector>(source);
    case Source::stickies:
        return std::make_unique<StickiesConnector>(source);
    case Source::safari:
        return std::make_unique<SafariConnector>(source);
    case Source::voicememos:
        return std::make_unique<VoiceMemosConnector>(source);
    case Source::chrome:
    case Source::edge:
        return std::make_unique<ChromiumConnector>(source);
    case Source::firefox:
        return std::make_unique<FirefoxConnector>(source);
    case Source::icloud:
    case Source::googledrive:
    case Source::onedrive:
    case Source::dropbox:
        return std::make_unique<DriveConnector>(source);
    case Source::finder:
        return std::make_unique<FinderConnector>(source);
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
