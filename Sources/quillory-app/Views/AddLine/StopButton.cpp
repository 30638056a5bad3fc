#include "Views/AddLine/StopButton.h"

#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Symbols.h"
#include "Views/AddLine/LineTexts.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Help.h"

StopButton::StopButton(AppModel &model, int side, QWidget *parent) : QToolButton(parent), model(&model)
{
    setObjectName(QStringLiteral("stop"));
    setAutoRaise(true);
    setIconSize(QSize(side, side));
    setIcon(Symbols::icon(QStringLiteral("stop.circle.fill"), Color::secondary(palette())));
    setHelp(*this, LineTexts::stop);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] {
        if (this->model)
            this->model->ask().stop();
    });
}

#include "moc_StopButton.cpp"
