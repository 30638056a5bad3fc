#include "Views/Clocks/UnderCard.h"

#include <QWidget>

void showUnderCard(QWidget &popup, const QWidget &card)
{
    popup.setAttribute(Qt::WA_DeleteOnClose);
    popup.setAttribute(Qt::WA_NoMouseReplay);
    popup.adjustSize();
    popup.move(card.mapToGlobal(QPoint((card.width() - popup.width()) / 2, card.height())));
    popup.show();
}
