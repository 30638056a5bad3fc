/*
 * Two tool buttons that walk the page history and name in their tips where they lead. A click only
 * asks the navigation to move; the buttons themselves change in update, which the signals of the
 * navigation and the project book run.
 */
#include "Views/Main/BackForward.h"

#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"

#include <QHBoxLayout>
#include <QToolButton>

BackForward::BackForward(Navigation &navigation, ProjectBook &projects, QWidget *parent)
    : QWidget(parent), navigation(navigation), back(new QToolButton(this)), forward(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QColor ink = palette().color(QPalette::ButtonText);
    back->setText(QStringLiteral("Back"));
    back->setIcon(Symbols::icon(QStringLiteral("chevron.left"), ink));
    forward->setText(QStringLiteral("Forward"));
    forward->setIcon(Symbols::icon(QStringLiteral("chevron.right"), ink));
    for (QToolButton *button : {back, forward}) {
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        row->addWidget(button);
    }
    // The bare name would mean the constructor's parameter, which hides the member and is not
    // captured.
    connect(back, &QToolButton::clicked, this, [this] { this->navigation.goBack(); });
    connect(forward, &QToolButton::clicked, this, [this] { this->navigation.goForward(); });
    for (auto signal : {&Navigation::historyChanged, &Navigation::selectionChanged, &Navigation::searchChanged})
        PageRefresh::forward(navigation, signal, this, [this] { update(); });
    // A renamed project renames the places that show it.
    PageRefresh::forward(projects, &ProjectBook::projectsChanged, this, [this] { update(); });
    // No signal has come yet, so the first state is read here.
    update();
}

// Hides QWidget::update: within this class the plain name sets the buttons and asks for no
// repaint.
void BackForward::update()
{
    back->setEnabled(navigation.canGoBack());
    forward->setEnabled(navigation.canGoForward());
    const std::optional<QString> backName = navigation.backName();
    const std::optional<QString> forwardName = navigation.forwardName();
    // A place named Inbox gives "Back to Inbox"; without a name the tip is the bare word.
    back->setToolTip(backName ? QStringLiteral("Back to ") + *backName : QStringLiteral("Back"));
    forward->setToolTip(forwardName ? QStringLiteral("Forward to ") + *forwardName : QStringLiteral("Forward"));
}

#include "moc_BackForward.cpp"
