/*
 * A button that hides through the shared quick hide, with a tip built from the key map and built
 * again when the keys change.
 */
#include "Views/Main/HideButton.h"

#include "Model/Keys.h"
#include "Model/QuickHide.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/Hide/QuickHideController.h"

HideButton::HideButton(Keys &keys, ModelChanges &changes, QWidget *parent) : QToolButton(parent), keys(keys)
{
    setText(QStringLiteral("Quick hide"));
    setIcon(Symbols::icon(QStringLiteral("eye.slash"), palette().color(QPalette::ButtonText)));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, [] { QuickHide::shared().hide(false); });
    PageRefresh::forward(changes, PageRefresh::Change::keys, this, [this] { update(); });
    update();
}

// Hides QWidget::update, so the plain name here renews the tip.
void HideButton::update()
{
    setToolTip(QuickHide::help(keys.map()));
}

#include "moc_HideButton.cpp"
