#include "Views/Main/HideButton.h"

#include "Model/AppModel.h"
#include "Model/Keys.h"
#include "Model/QuickHide.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/Hide/QuickHideController.h"

HideButton::HideButton(AppModel &model, QWidget *parent) : QToolButton(parent), model(model)
{
    setText(QStringLiteral("Quick hide"));
    setIcon(Symbols::icon(QStringLiteral("eye.slash"), palette().color(QPalette::ButtonText)));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, [] { QuickHide::shared().hide(false); });
    PageRefresh::forward(model.changes(), PageRefresh::Change::keys, this, [this] { update(); });
    update();
}

void HideButton::update()
{
    setToolTip(QuickHide::help(model.keys().map()));
}

#include "moc_HideButton.cpp"
