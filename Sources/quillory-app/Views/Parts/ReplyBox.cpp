/*
 * Holds the text of one reply, hands it to WriteBacks and shows how the send went. Typing, Return
 * and the button lead to send(), which moves the box to the sending state; the callback then
 * brings the result. State changes go through setState(), which sets the controls and the status
 * row from the state and the text together. Late callbacks compare the generation they captured
 * with the present one, so a result or a timer from an earlier state changes nothing.
 */
#include "Views/Parts/ReplyBox.h"

#include "Clock.h"
#include "Model/WriteBacks.h"
#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Placeholder.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int maxLines = 6;
// "Sent" stays this long, then the box is idle again.
constexpr double sentShown = 3;

// The empty check comes first because word[0] needs a character to read.
bool startsWithNumber(const QString &word)
{
    return !word.isEmpty() && word[0].isNumber();
}

} // namespace

ReplyBox::ReplyBox(WriteBacks &actions, QWidget *parent)
    : QWidget(parent), actions(&actions), field(new QPlainTextEdit), sendButton(new QToolButton), statusIcon(new QLabel), status(new QLabel),
      openButton(new QPushButton(QStringLiteral("Open in Messages")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    field->setObjectName(QStringLiteral("replyField"));
    field->setTabChangesFocus(true);
    QFont font = field->font();
    font.setPixelSize(13);
    field->setFont(font);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    field->installEventFilter(this);
    field->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 16px; padding: 7px 12px; }"));
    row->addWidget(field, 1, Qt::AlignBottom);
    sendButton->setObjectName(QStringLiteral("send"));
    sendButton->setAutoRaise(true);
    sendButton->setToolTip(QStringLiteral("Send with Messages"));
    sendButton->setAccessibleName(QStringLiteral("Send"));
    sendButton->setIconSize(QSize(24, 24));
    row->addWidget(sendButton, 0, Qt::AlignBottom);
    column->addLayout(row);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusRow->addWidget(statusIcon);
    status->setObjectName(QStringLiteral("replyStatus"));
    status->setTextFormat(Qt::PlainText);
    QFont small = status->font();
    small.setPixelSize(12);
    status->setFont(small);
    statusRow->addWidget(status);
    openButton->setObjectName(QStringLiteral("openInMessages"));
    openButton->setFlat(true);
    statusRow->addWidget(openButton);
    statusRow->addStretch(1);
    column->addLayout(statusRow);

    // Each edit resizes the field and applies the current state again, since whether the send
    // button is enabled depends on the text too. The state is equal to itself, so the generation
    // stays and a pending callback remains valid.
    connect(field, &QPlainTextEdit::textChanged, this, [this] {
        fitLines();
        setState(current);
    });
    connect(sendButton, &QToolButton::clicked, this, &ReplyBox::send);
    connect(openButton, &QPushButton::clicked, this, [this] {
        if (this->actions)
            this->actions->open(shown);
    });
    setState(ReplyState{});
    fitLines();
}

// For people, "Anna Berg" gives "Anna", while "+49 170 1234" gives the whole title, as its first
// word alone would say nothing. A group's title is never split.
QString ReplyBox::who(const Item &item)
{
    if (item.kind == QLatin1String("group"))
        return item.title.isEmpty() ? QStringLiteral("the group") : item.title;
    const QString first = item.title.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    if (!first.isEmpty() && !startsWithNumber(first) && !first.startsWith(QLatin1Char('+')))
        return first;
    return item.title.isEmpty() ? QStringLiteral("them") : item.title;
}

void ReplyBox::setItem(const Item &item)
{
    // The same id only refreshes the item and the placeholder, so an update of the chat on show
    // keeps a half-typed reply.
    const bool other = item.id != shown.id;
    shown = item;
    setPlaceholder(*field, QStringLiteral("Message ") + who(item));
    if (!other)
        return;
    field->clear();
    // Leaving the sending state for idle raises the generation, which is what makes the callback
    // of a send still running drop its result.
    setState(ReplyState{});
}

QString ReplyBox::text() const
{
    return field->toPlainText();
}

void ReplyBox::send()
{
    // Return arrives here even while the button is disabled, so the conditions are checked again.
    if (!actions || text().trimmed().isEmpty() || current.kind == ReplyState::Kind::sending)
        return;
    // The state has to change before the callback is made: the lambda captures the generation that
    // this call has just raised. It also makes the field read-only until the result comes.
    setState(ReplyState{ReplyState::Kind::sending, {}});
    actions->sendMessage(shown, text(), [box = QPointer<ReplyBox>(this), sending = generation](const ReplyState &result) {
        // Another chat shown since, even the same one shown again, has a line and a state of its own.
        if (!box || box->generation != sending)
            return;
        box->setState(result);
        // A failed send keeps the text, so it can be sent again; a waiting one has already been
        // handed over and is cleared like a sent one.
        if (result.kind == ReplyState::Kind::sent || result.kind == ReplyState::Kind::waiting)
            box->field->clear();
        if (result.kind == ReplyState::Kind::sent) {
            // The generation is read after setState() has raised it for "Sent". Clearing the field
            // sets the same state again and does not raise it, so the timer still matches unless
            // another state follows within the three seconds.
            Clock::current().after(sentShown, box, [box, generation = box->generation] {
                if (box && box->generation == generation)
                    box->setState(ReplyState{});
            });
        }
    });
}

bool ReplyBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and the keypad's Enter are swallowed even when send() declines, so neither adds a
        // line break; with Shift held the key goes on to the field and does.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            send();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReplyBox::setState(const ReplyState &state)
{
    // Only a different state counts as new. Raising the number on every call would let a keystroke
    // cancel the clearing of "Sent".
    if (!(state == current))
        ++generation;
    current = state;
    const bool sending = state.kind == ReplyState::Kind::sending;
    // Needs the text as well as the state, so blank text disables the button in every state.
    const bool canSend = !sending && !text().trimmed().isEmpty();
    field->setReadOnly(sending);
    sendButton->setEnabled(canSend);
    sendButton->setIcon(Symbols::icon(sending ? QStringLiteral("ellipsis.circle.fill") : QStringLiteral("arrow.up.circle.fill"),
                                      canSend ? Color::accent(palette()) : Color::withOpacity(Color::primary(palette()), 0.2)));

    QString symbol;
    QColor ink = Color::secondary(palette());
    switch (state.kind) {
    case ReplyState::Kind::idle: status->clear(); break;
    case ReplyState::Kind::sending:
        symbol = QStringLiteral("paperplane");
        status->setText(QStringLiteral("Sending with Messages\u2026"));
        break;
    case ReplyState::Kind::sent:
        symbol = QStringLiteral("checkmark.circle.fill");
        ink = QColor(0x34, 0xC7, 0x59);
        status->setText(QStringLiteral("Sent"));
        break;
    case ReplyState::Kind::waiting:
        symbol = QStringLiteral("clock");
        status->setText(QStringLiteral("Handed to Messages. It hasn't shown as sent yet."));
        break;
    case ReplyState::Kind::failed:
        symbol = QStringLiteral("exclamationmark.triangle.fill");
        ink = QColor(0xFF, 0x95, 0x00);
        status->setText(state.failure);
        break;
    }
    QPalette colours = status->palette();
    colours.setColor(QPalette::WindowText, ink);
    status->setPalette(colours);
    // Idle is the one state that leaves the symbol empty, which hides the icon along with the
    // text.
    statusIcon->setVisible(!symbol.isEmpty());
    if (!symbol.isEmpty())
        statusIcon->setPixmap(Symbols::pixmap(symbol, 12, ink, devicePixelRatioF()));
    status->setVisible(state.kind != ReplyState::Kind::idle);
    openButton->setVisible(state.kind == ReplyState::Kind::failed);
}

void ReplyBox::fitLines()
{
    // One to six lines of the text as it wraps.
    const QFontMetrics metrics(field->font());
    int lines = 0;
    // Counts wrapped lines, not paragraphs: a paragraph wrapped over three lines and an empty one
    // make 4. A block without laid-out lines counts as one.
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, maxLines);
    // The 14 is the 7 pixels of padding above and below in the field's style sheet, so the two
    // must change together.
    const int frame = 2 * field->frameWidth() + 14 + int(field->document()->documentMargin() * 2);
    field->setFixedHeight(lines * metrics.lineSpacing() + frame);
}
