/*
 * Puts a symbol, a text field, a stop button and a conversation button in one row and turns
 * clicks, focus, typing and Escape into the open state of the shared line. Changes in the model
 * come back through redraw, which works out the symbol, placeholder, buttons and tooltips afresh.
 * Redraw returns early while the widget is out of sight, so showEvent calls it again to catch up.
 */
#include "Views/AddLine/ToolbarAdd.h"

#include "Model/AddLine.h"
#include "Model/KeyInput.h"
#include "Model/KeyMap.h"
#include "Model/Keys.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/AddLine/AddLineLook.h"
#include "Views/AddLine/LineField.h"
#include "Views/AddLine/LineTexts.h"
#include "Views/AddLine/OutOfSight.h"
#include "Views/AddLine/StopButton.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Help.h"
#include "Views/Parts/Placeholder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

ToolbarAdd::ToolbarAdd(const Parts &parts, QWidget *parent)
    : QWidget(parent), adds(parts.adds), keys(parts.keys), line(&parts.line)
{
    setObjectName(QStringLiteral("toolbarAdd"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 8, 0);
    row->setSpacing(6);
    symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("lineSymbol"));
    symbol->setFixedSize(13, 13);
    row->addWidget(symbol);
    input = new LineField(adds, parts.line, std::nullopt, 13, this);
    input->setObjectName(QStringLiteral("toolbarField"));
    row->addWidget(input, 1);
    stop = new StopButton(adds.ask, 14, this);
    row->addWidget(stop);
    show = new QToolButton(this);
    show->setObjectName(QStringLiteral("showConversation"));
    show->setAutoRaise(true);
    show->setIconSize(QSize(11, 11));
    show->setIcon(Symbols::icon(QStringLiteral("bubble.left.fill"), Color::accent(palette())));
    setHelp(*show, LineTexts::showConversation);
    connect(show, &QToolButton::clicked, this, [this] {
        if (line)
            line->setOpen(true);
    });
    row->addWidget(show);
    setMinimumWidth(190);
    setMaximumWidth(320);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Focus that reaches the field while this widget is hidden leaves the shared line as it is.
    connect(input, &LineField::focusChanged, this, [this](bool focused) {
        if (focused && line && isVisible())
            line->setOpen(true);
    });
    connect(input, &LineField::escaped, this, [this] {
        if (line)
            line->setOpen(false);
    });
    // The text belongs to the shared line, so it can change while this widget is hidden; only a
    // visible one reacts. Emptying the text neither opens nor closes the line.
    PageRefresh::forward(parts.line, &AddLine::textChanged, this, [this] {
        if (line && isVisible() && !line->text().isEmpty())
            line->setOpen(true);
    });
    PageRefresh::forward(parts.changes, PageRefresh::Change::addLine | PageRefresh::Change::ask | PageRefresh::Change::keys, this, [this] { redraw(); });
    redraw();
}

QSize ToolbarAdd::sizeHint() const
{
    return {290, 28};
}

void ToolbarAdd::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!line)
        return;
    // A field that already has the focus gets no new focus event, as when Escape closed the line
    // and left the focus there, so the line is also opened directly.
    input->setFocus(Qt::MouseFocusReason);
    line->setOpen(true);
}

void ToolbarAdd::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    redraw();
}

void ToolbarAdd::redraw()
{
    if (!line || outOfSight(*this))
        return;
    const AddLineLook look = AddLineLook::of(adds.ask, adds.adder, *line);
    // The name last drawn is remembered, so the pixmap is made again only for a different symbol.
    if (look.symbol != shownSymbol) {
        shownSymbol = look.symbol;
        symbol->setPixmap(Symbols::pixmap(look.symbol, 13, Color::accent(palette()), devicePixelRatioF()));
    }
    setPlaceholder(*input, line->placeholder(look.ai, std::nullopt));
    stop->setVisible(look.stop());
    // The two buttons exclude each other: while there is something to stop, the conversation
    // button stays hidden, and otherwise it needs both a conversation and a closed line.
    show->setVisible(!look.stop() && look.conversation && !line->open());
    QString help = look.ai ? LineTexts::toolbarAsk : LineTexts::toolbarPlain;
    // Without a key set for adding, the help stays free of brackets.
    if (const std::optional<KeyCombo> combo = keys.map().combo(KeyAction::add))
        help += QStringLiteral(" (") + KeyInput::name(*combo) + QLatin1Char(')');
    setToolTip(help);
    input->setToolTip(help);
}

#include "moc_ToolbarAdd.cpp"
