#include "Views/Panel/MenuBarPanel.h"

#include "Model/ItemActions.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/PrivacyGate.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/Ask/HomeConversation.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Panel/MenuBarPanelModel.h"
#include "Views/Panel/PanelLine.h"
#include "Views/Panel/PanelParts.h"
#include "Views/Panel/PrivatePanel.h"
#include "Views/Parts/AppIconView.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/Help.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SymbolInk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using PanelParts::inset;
using PanelParts::label;
using PanelParts::red;

// One count of the strip: the app's icon and the number over the unit, on a faint rounded fill
// that is a little stronger under the pointer. The whole cell takes the click.
class PulseCell final : public QAbstractButton {
public:
    PulseCell(const MenuBarPanelModel::Count &count, QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("pulse-") + count.id);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setText(QString::number(count.value) + QLatin1Char(' ') + count.unit);
        setAccessibleName(count.spoken);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *stack = new QVBoxLayout(this);
        stack->setContentsMargins(9, 7, 9, 7);
        stack->setSpacing(3);
        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        auto *icon = new AppIconView(16, this);
        icon->setApp(count.bundleID);
        top->addWidget(icon);
        top->addWidget(label(QString::number(count.value), pixelFont(15, QFont::DemiBold),
                             count.value == 0 ? Color::tertiary : Color::primary, this));
        top->addStretch();
        stack->addLayout(top);
        stack->addWidget(label(count.unit, pixelFont(10.5), count.red ? red : Color::secondary, this));
        // The labels only show, in their own inks rather than the button's.
        for (QWidget *child : findChildren<QWidget *>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
            child->setForegroundRole(QPalette::WindowText);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, Color::withOpacity(Color::primary(palette()), hover ? 0.09 : 0.05));
        FocusRing::paint(painter, *this, QRectF(rect()), radius);
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        hover = true;
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        hover = false;
        update();
    }

private:
    static constexpr qreal radius = 9;
    bool hover = false;
};

QToolButton *symbolButton(const QString &name, const QString &symbol, const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    SymbolInk::apply(*button, symbol, Color::secondary);
    setHelp(*button, help);
    return button;
}

} // namespace

MenuBarPanel::MenuBarPanel(const Parts &parts, std::function<void()> openMain, QWidget *parent)
    : QWidget(parent), parts(parts), model(&parts.privacy), openMain(std::move(openMain))
{
    setObjectName(QStringLiteral("menuBarPanel"));
    setFixedWidth(columnWidth);
    auto *faces = new QVBoxLayout(this);
    faces->setContentsMargins(0, 0, 0, 0);
    faces->setSpacing(0);

    column = new QWidget(this);
    columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    add = parts.quickAdd(column);
    inset(columnLayout, add, 10, 10, 10, 4);
    talkBox = new QWidget(column);
    auto *talkInset = new QVBoxLayout(talkBox);
    talkInset->setContentsMargins(10, 4, 10, 0);
    talk = parts.conversation(talkBox);
    talkInset->addWidget(talk);
    columnLayout->addWidget(talkBox);
    faces->addWidget(column);

    privateFace = new PrivatePanel({.panel = {.privacy = parts.privacy, .keys = parts.keys, .time = parts.time, .sources = parts.sources, .items = parts.items},
                                    .changes = parts.changes,
                                    .actions = parts.actions},
                                   this);
    faces->addWidget(privateFace);

    using Change = PageRefresh::Change;
    // The times shown are worded to the minute.
    refresh = new PageRefresh(parts.changes, Change::content | Change::privacy | Change::counts | Change::day | Change::minute | Change::keys | Change::ask,
                              [this] { rebuild(); }, this);
    // The face follows the unlock at once: "Lock now" shows the column in the same turn.
    PageRefresh::forward(parts.privacy, &PrivacyGate::unlockedUntilChanged, this, [this] { follow(); });
    new PageRefresh(parts.changes, Change::minute, [this] { follow(); }, this);
    rebuild();
}

bool MenuBarPanel::showsPrivate() const
{
    return model && model->unlocked();
}

void MenuBarPanel::openOn(const Pane &pane)
{
    if (!model)
        return;
    parts.navigation.setSelection(pane);
    parts.navigation.setSearch(QString());
    openMain();
}

void MenuBarPanel::follow()
{
    const bool unlocked = showsPrivate();
    if (column->isHidden() == unlocked && privateFace->isHidden() == !unlocked)
        return;
    column->setVisible(!unlocked);
    privateFace->setVisible(unlocked);
    emit resized();
}

void MenuBarPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    bringUpToDate();
}

void MenuBarPanel::bringUpToDate()
{
    if (!stale || !model)
        return;
    follow();
    build();
}

void MenuBarPanel::rebuild()
{
    if (!model)
        return;
    follow();
    if (!isVisible()) {
        stale = true;
        return;
    }
    build();
}

void MenuBarPanel::build()
{
    stale = false;
    const MenuBarPanelModel panel(
        {.privacy = parts.privacy, .ask = parts.ask, .sources = parts.sources, .time = parts.time, .keys = parts.keys, .days = parts.days, .items = parts.items});
    talkBox->setVisible(panel.showsConversation());

    auto *made = new QWidget(column);
    auto *layout = new QVBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (!panel.counts().isEmpty()) {
        auto *strip = new QHBoxLayout;
        strip->setContentsMargins(10, 6, 10, 0);
        strip->setSpacing(6);
        for (const MenuBarPanelModel::Count &count : panel.counts()) {
            auto *cell = new PulseCell(count, made);
            connect(cell, &QAbstractButton::clicked, this, [this, pane = count.pane] { openOn(pane); });
            strip->addWidget(cell, 1);
        }
        layout->addLayout(strip);
    }

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 6);
    const QFont headFont = pixelFont(12, QFont::Medium);
    header->addWidget(label(panel.todayTitle(), headFont, Color::secondary, made));
    header->addStretch();
    QLabel *date = label(panel.todayDate(), headFont, Color::secondary, made);
    date->setObjectName(QStringLiteral("todayDate"));
    header->addWidget(date);
    layout->addLayout(header);

    if (const std::optional<QString> empty = panel.emptyText()) {
        QLabel *text = label(*empty, pixelFont(13), Color::secondary, made);
        text->setObjectName(QStringLiteral("emptyText"));
        text->setWordWrap(true);
        inset(layout, text, 16, 10, 16, 10);
    }
    const auto lines = [&](const QList<MenuBarPanelModel::Line> &rows) {
        for (const MenuBarPanelModel::Line &row : rows) {
            auto *line = new PanelLine(row, made);
            connect(line, &QAbstractButton::clicked, this, [this, item = row.item] {
                if (model)
                    parts.actions.open(item);
            });
            layout->addWidget(line);
        }
    };
    lines(panel.events());
    lines(panel.reminders());
    if (!panel.recent().isEmpty()) {
        QLabel *heading = label(panel.recentTitle(), headFont, Color::secondary, made);
        heading->setObjectName(QStringLiteral("recentHeading"));
        inset(layout, heading, 16, 10, 16, 4);
        lines(panel.recent());
    }

    layout->addSpacing(8);
    auto *divider = new QFrame(made);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    Color::ink(*divider, Color::quaternary);
    layout->addWidget(divider);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(14, 10, 14, 10);
    footer->setSpacing(14);
    auto *open = new QPushButton(panel.openTitle(), made);
    open->setObjectName(QStringLiteral("panelOpen"));
    open->setFont(pixelFont(13, QFont::Medium));
    open->setFocusPolicy(Qt::TabFocus);
    connect(open, &QPushButton::clicked, this, [this, pane = panel.openPane()] { openOn(pane); });
    footer->addWidget(open);
    footer->addStretch();
    QToolButton *hide = symbolButton(QStringLiteral("panelHide"), QStringLiteral("eye.slash"), panel.hideHelp(), made);
    connect(hide, &QToolButton::clicked, this, [] { QuickHide::shared().hide(false); });
    footer->addWidget(hide);
    QToolButton *settings = symbolButton(QStringLiteral("panelSettings"), QStringLiteral("gearshape"), panel.settingsHelp(), made);
    connect(settings, &QToolButton::clicked, this, [this] { openOn({Pane::Kind::settings}); });
    footer->addWidget(settings);
    QToolButton *quit = symbolButton(QStringLiteral("panelQuit"), QStringLiteral("power"), panel.quitHelp(), made);
    connect(quit, &QToolButton::clicked, qApp, &QCoreApplication::quit);
    footer->addWidget(quit);
    layout->addLayout(footer);

    if (body) {
        columnLayout->replaceWidget(body, made);
        body->hide();
        body->deleteLater();
    } else {
        columnLayout->addWidget(made);
    }
    body = made;
    emit resized();
}

#include "moc_MenuBarPanel.cpp"
