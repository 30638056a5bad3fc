/*
 * Passes the demo state's change signals on to whichever page the area shows when the signal
 * comes; with no page, the request is dropped.
 */
#include "Shell/CheckRequests.h"

#include "Model/DemoState.h"
#include "Views/Main/PageArea.h"
#include "Views/Parts/Page.h"

#include <QUrl>

void CheckRequests::follow(DemoState &demo, PageArea &area)
{
    QObject::connect(&demo, &DemoState::demoOpenChanged, &area, [&area, &demo] {
        if (Page *page = area.page())
            page->checkOpens(demo.demoOpen());
    });
    // Copied into both connections below, since this local ends with the function. A cleared key
    // asks for nothing.
    const auto scroll = [&area](const std::optional<QString> &key) {
        if (Page *page = area.page(); page && key)
            page->checkScrolls(*key);
    };
    QObject::connect(&demo, &DemoState::demoScrollChanged, &area, [scroll, &demo] { scroll(demo.demoScroll()); });
    QObject::connect(&demo, &DemoState::demoSavesScrollChanged, &area, [scroll, &demo] { scroll(demo.demoSavesScroll()); });
    QObject::connect(&demo, &DemoState::demoLookChanged, &area, [&area, &demo] {
        if (Page *page = area.page()) {
            const std::optional<QString> &look = demo.demoLook();
            // Unlike a cleared scroll key, a cleared look is passed on, as none.
            page->checkLooks(look ? std::optional<QUrl>(QUrl(*look)) : std::nullopt);
        }
    });
}
