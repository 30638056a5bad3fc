#include "Views/Clocks/UnderCard.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QPoint underCardPlace(const QSize &size, const QRect &card, const QRect &screen)
{
    const int below = card.top() + card.height();
    int y = below;
    if (below + size.height() > screen.bottom() + 1)
        y = card.top() - size.height() >= screen.top() ? card.top() - size.height() : screen.bottom() + 1 - size.height();
    const int x = card.left() + (card.width() - size.width()) / 2;
    // Too big for the room, it starts at the room's top-left corner.
    return {std::max(screen.left(), std::min(x, screen.right() + 1 - size.width())),
            std::max(screen.top(), std::min(y, screen.bottom() + 1 - size.height()))};
}

void showUnderCard(QWidget &popup, const QWidget &card)
{
    popup.setAttribute(Qt::WA_DeleteOnClose);
    popup.setAttribute(Qt::WA_NoMouseReplay);
    // Sized as it will show: its style's fonts and margins come with polishing.
    popup.ensurePolished();
    popup.adjustSize();
    const QRect global(card.mapToGlobal(QPoint(0, 0)), card.size());
    // The screen the card shows on; a widget off every screen has the primary one.
    const QScreen *screen = QGuiApplication::screenAt(global.center());
    if (!screen)
        screen = card.screen();
    popup.move(underCardPlace(popup.size(), global, screen->availableGeometry()));
    popup.show();
}
