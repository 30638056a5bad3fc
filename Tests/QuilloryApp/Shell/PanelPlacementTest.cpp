// Where the tray panel opens for where its item is.
#include "Fixtures/QtPrinters.h"
#include "Shell/PanelPlacement.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

TEST(PanelPlacement, OpensNextToTheItemInsideItsScreen)
{
    const QSize panel(340, 500);
    // A bar across the top of the first screen, and one across the bottom of another layout.
    const PanelPlacement::Screen topBar{QRect(0, 0, 1920, 1080), QRect(0, 28, 1920, 1052)};
    const PanelPlacement::Screen bottomBar{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
    const PanelPlacement::Screen second{QRect(1920, 0, 1280, 1024), QRect(1920, 28, 1280, 996)};
    struct Case {
        const char *name;
        std::optional<QRect> anchor;
        QList<PanelPlacement::Screen> screens;
        std::optional<QPoint> corner;
    };
    const Case cases[] = {
        // Centred under the item, and kept 4 px below the bar it sits in.
        {"at the top", QRect(900, 0, 24, 24), {topBar}, QPoint(741, 32)},
        {"under the bar's edge", QRect(900, 40, 24, 24), {topBar}, QPoint(741, 64)},
        // Above the item, and kept 4 px above the bar.
        {"at the bottom", QRect(900, 1050, 24, 24), {bottomBar}, QPoint(741, 536)},
        {"in the lower half", QRect(900, 900, 24, 24), {bottomBar}, QPoint(741, 400)},
        {"near the right edge", QRect(1900, 0, 16, 24), {topBar}, QPoint(1576, 32)},
        {"near the left edge", QRect(0, 0, 16, 24), {topBar}, QPoint(4, 32)},
        {"on the second of two screens", QRect(3000, 0, 24, 24), {topBar, second}, QPoint(2841, 32)},
        {"at the second screen's right edge", QRect(3190, 0, 10, 24), {topBar, second}, QPoint(2856, 32)},
        {"a pointer just off every screen", QRect(3300, 5, 1, 1), {topBar, second}, QPoint(2856, 32)},
        {"no anchor", std::nullopt, {topBar}, std::nullopt},
        {"no screen", QRect(900, 0, 24, 24), {}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelPlacement::place(c.anchor, panel, c.screens), c.corner) << c.name;
}

} // namespace
} // namespace QUILLORY_UNITY_ID
