#include "Views/Main/BackForward.h"

#include "Model/AppModel.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

BackForward::BackForward(AppModel &model, QWidget *parent)
    : QWidget(parent), model(model), back(new QToolButton(this)), forward(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    back->setText(QStringLiteral("Back"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    forward->setText(QStringLiteral("Forward"));
    forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    for (QToolButton *button : {back, forward}) {
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        row->addWidget(button);
    }
    connect(back, &QToolButton::clicked, this, [this] { this->model.goBack(); });
    connect(forward, &QToolButton::clicked, this, [this] { this->model.goForward(); });
    for (auto signal : {&AppModel::historyChanged, &AppModel::selectionChanged, &AppModel::searchChanged,
                        &AppModel::projectsChanged})
        connect(&model, signal, this, &BackForward::update);
    update();
}

void BackForward::update()
{
    back->setEnabled(model.canGoBack());
    forward->setEnabled(model.canGoForward());
    const std::optional<QString> backName = model.backName();
    const std::optional<QString> forwardName = model.forwardName();
    back->setToolTip(backName ? QStringLiteral("Back to ") + *backName : QStringLiteral("Back"));
    forward->setToolTip(forwardName ? QStringLiteral("Forward to ") + *forwardName : QStringLiteral("Forward"));
}

#include "moc_BackForward.cpp"
