#include "Views/Main/BackForward.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"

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
    connect(back, &QToolButton::clicked, this, [this] { this->model.navigation().goBack(); });
    connect(forward, &QToolButton::clicked, this, [this] { this->model.navigation().goForward(); });
    for (auto signal : {&Navigation::historyChanged, &Navigation::selectionChanged, &Navigation::searchChanged})
        connect(&model.navigation(), signal, this, &BackForward::update);
    connect(&model.projectBook(), &ProjectBook::projectsChanged, this, &BackForward::update);
    update();
}

void BackForward::update()
{
    back->setEnabled(model.navigation().canGoBack());
    forward->setEnabled(model.navigation().canGoForward());
    const std::optional<QString> backName = model.navigation().backName();
    const std::optional<QString> forwardName = model.navigation().forwardName();
    back->setToolTip(backName ? QStringLiteral("Back to ") + *backName : QStringLiteral("Back"));
    forward->setToolTip(forwardName ? QStringLiteral("Forward to ") + *forwardName : QStringLiteral("Forward"));
}

#include "moc_BackForward.cpp"
