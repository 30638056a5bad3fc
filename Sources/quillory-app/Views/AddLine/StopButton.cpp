/*
 * Builds a flat icon button whose click stops the answer through a guarded pointer to the ask box.
 */
#include "Views/AddLine/StopButton.h"

#include "Model/Ask/AskBox.h"
#include "Symbols.h"
#include "Views/AddLine/LineTexts.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Help.h"

StopButton::StopButton(AskBox &ask, int side, QWidget *parent) : QToolButton(parent), ask(&ask)
{
    setObjectName(QStringLiteral("stop"));
    setAutoRaise(true);
    setIconSize(QSize(side, side));
    setIcon(Symbols::icon(QStringLiteral("stop.circle.fill"), Color::secondary(palette())));
    setHelp(*this, LineTexts::stop);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] {
        // The pointer turns null when the ask box is destroyed, so a later click does nothing.
        if (this->ask)
            this->ask->stop();
    });
}

#include "moc_StopButton.cpp"
