/*
 * Shows the Ask conversation as a column of turns and keeps it in step with AskBox by id, without
 * building it anew. A change reaches HomeConversation::follow, which reuses, makes or deletes one
 * AskTurn per turn and hands it the new snapshot; AskTurn does the same with its ProposalCards.
 * Each level keeps the value it drew last and returns early when the next one is equal. Clicks
 * only call AskBox: the views change when the next snapshot is drawn. The height runs from the
 * column's layout through measure to the scroll area, and a change of the scroll bar's range
 * repeats a scroll that is still pending.
 */
#include "Views/Ask/HomeConversation.h"

#include "Model/Ask/AskBox.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/Ask/AnswerText.h"
#include "Views/Ask/ConversationTexts.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Motion.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/ProminentButton.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Parts/Spinner.h"
#include "Views/Rows/ItemList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// In pixels, the widest a card, an answer or the panel of items gets. Half of it, 360, is the most
// a question asks for as its minimum width.
constexpr int widest = 720;

using Ink = QColor (*)(const QPalette &);

// The format is set to plain before the text, since a label left to itself would detect markup: a
// title, a question or an error message with tags in it shows them as typed.
QLabel *textLabel(const QString &text, qreal pixels, Ink ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(pixelFont(pixels));
    Color::ink(*label, ink);
    return label;
}

// The picture is made once, in the ink given here and at the label's own pixel ratio.
QLabel *symbolLabel(const QString &name, int side, const QColor &ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Symbols::pixmap(name, side, ink, label->devicePixelRatioF()));
    label->setFixedSize(side, side);
    return label;
}

// A row of widgets, vertically centred, with that spacing and no margins.
QHBoxLayout *row(int spacing, QWidget *owner = nullptr)
{
    // With an owner the layout is installed on that widget at once; without one the caller has to
    // add it to another layout, which then owns it.
    auto *layout = owner ? new QHBoxLayout(owner) : new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// One proposed reminder, event or note with its Cancel and Add buttons, then its outcome.
class ProposalCard final : public QWidget {
public:
    // Builds the frame with empty texts and lets draw fill it, so the first drawing and the later
    // ones share one path. The call to draw comes last because it writes to the labels and to the
    // outcome's layout.
    ProposalCard(AskBox &ask, const AskBox::Card &card, QWidget *parent) : QWidget(parent), ask(ask)
    {
        setObjectName(QStringLiteral("askCard"));
        auto *content = new QWidget;
        auto *layout = row(10, content);
        layout->setContentsMargins(12, 10, 12, 10);
        icon = new QLabel(content);
        icon->setFixedSize(22, 22);
        layout->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        title = textLabel(QString(), 13.5, Color::primary, content);
        title->setFont(pixelFont(13.5, QFont::DemiBold));
        title->setWordWrap(true);
        // A title that wraps to more than two lines is clipped here, so a long one cannot stretch
        // the card.
        title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2);
        detail = textLabel(QString(), 11.5, Color::secondary, content);
        texts->addWidget(title);
        texts->addWidget(detail);
        layout->addLayout(texts, 1);
        layout->addSpacing(8);
        outcome = new QWidget(content);
        outcomeLayout = row(8, outcome);
        layout->addWidget(outcome, 0, Qt::AlignVCenter);
        auto *panel = new Panel(content, 12, false, this);
        auto *outer = row(0, this);
        outer->addWidget(panel);
        setMaximumWidth(widest);
        draw(card);
    }

    const QUuid &id() const { return shown.id; }

    void draw(const AskBox::Card &card)
    {
        // A null id in the stored card is taken to mean that nothing has been drawn yet.
        const bool first = shown.id.isNull();
        if (!first && card == shown)
            return;
        // Compared before the stored card is replaced. The outcome area is rebuilt only for a new
        // state, so a change of title or detail alone leaves the buttons, and a press under way on
        // them, untouched.
        const bool stateChanged = first || !(card.state == shown.state);
        shown = card;
        // The stored card already holds the new source at this point, so the source last painted
        // is kept as a property on the icon itself.
        if (first || icon->property("source").toInt() != int(card.source)) {
            // Sized in device pixels but painted in logical ones: at a ratio of 2 the picture is
            // 44 by 44 pixels, and the icon is still drawn in a 22 by 22 square.
            QPixmap picture(QSize(22, 22) * devicePixelRatioF());
            picture.setDevicePixelRatio(devicePixelRatioF());
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            AppIcon::paint(painter, QRectF(0, 0, 22, 22), bundleID(card.source), palette());
            // The painter is done with the picture before the label takes it.
            painter.end();
            icon->setPixmap(picture);
            icon->setProperty("source", int(card.source));
        }
        title->setText(card.title);
        const QFontMetrics metrics(detail->font());
        // This label does not wrap, so the text is cut at 320 pixels to keep it from widening the
        // card; the tooltip has all of it.
        detail->setText(metrics.elidedText(card.detail, Qt::ElideRight, 320));
        detail->setToolTip(card.detail);
        if (stateChanged)
            showState();
    }

private:
    // Empties the outcome area and fills it for the stored state. Buttons exist only in the
    // waiting state, so a card that is being added, or is settled, offers nothing to press.
    void showState()
    {
        // takeAt only takes the item out of the layout; the widget would live on as a child of the
        // outcome area, so both are deleted.
        while (QLayoutItem *item = outcomeLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        using Kind = AskBox::Card::State::Kind;
        switch (shown.state.kind) {
        case Kind::waiting: {
            auto *cancel = new QPushButton(ConversationTexts::cancel, outcome);
            cancel->setObjectName(QStringLiteral("cancel"));
            auto *add = new ProminentButton(ConversationTexts::add, outcome);
            add->setObjectName(QStringLiteral("add"));
            const QUuid id = shown.id;
            connect(cancel, &QPushButton::clicked, this, [this, id] {
                ask.set(id, AskBox::Card::State::of(Kind::cancelled));
            });
            // Reads the stored card at the moment of the click. The buttons outlive a change of
            // the card's texts, and this way the latest texts are added, not those from when the
            // button was made.
            connect(add, &QPushButton::clicked, this, [this] {
                ask.add(shown);
            });
            outcomeLayout->addWidget(cancel);
            outcomeLayout->addWidget(add);
            break;
        }
        case Kind::adding: outcomeLayout->addWidget(new Spinner(14, outcome)); break;
        case Kind::added: {
            outcomeLayout->addWidget(symbolLabel(QStringLiteral("checkmark.circle.fill"), 12, QColor(0x28, 0xa7, 0x45), outcome));
            QLabel *added = textLabel(ConversationTexts::addedTo + appName(shown.source), 12, Color::primary, outcome);
            added->setObjectName(QStringLiteral("outcome"));
            outcomeLayout->addWidget(added);
            break;
        }
        case Kind::cancelled: {
            QLabel *cancelled = textLabel(ConversationTexts::notAdded, 12, Color::tertiary, outcome);
            cancelled->setObjectName(QStringLiteral("outcome"));
            outcomeLayout->addWidget(cancelled);
            break;
        }
        case Kind::failed: {
            // The desk's words as they are, cut to two lines at the right of the card.
            QLabel *failed = textLabel(shown.state.text, 11.5, Color::secondary, outcome);
            failed->setObjectName(QStringLiteral("outcome"));
            failed->setWordWrap(true);
            failed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            failed->setMaximumWidth(260);
            failed->setMaximumHeight(QFontMetrics(failed->font()).lineSpacing() * 2);
            // Whatever the two lines cut off can still be read here.
            failed->setToolTip(shown.state.text);
            outcomeLayout->addWidget(failed);
            break;
        }
        }
        // Shown now rather than on the next turn of the event loop, so the card measures whole.
        for (int i = 0; i < outcomeLayout->count(); ++i)
            outcomeLayout->itemAt(i)->widget()->show();
    }

    AskBox &ask;
    // The card as last drawn: what draw compares with, and what the Add button hands on.
    AskBox::Card shown;
    QLabel *icon;
    QLabel *title;
    QLabel *detail;
    QWidget *outcome;
    QHBoxLayout *outcomeLayout;
};

// One question and all that belongs to its answer: the answer text, the progress line, the
// failure, the cards and, once the turn is over, the items shown with it.
class AskTurn final : public QWidget {
public:
    // Makes every part once, in the order they stand on screen. draw then fills, shows and hides
    // them; only the cards come and go later.
    AskTurn(AskBox &ask, const RowParts &rows, QWidget *parent) : QWidget(parent), ask(ask)
    {
        setObjectName(QStringLiteral("askTurn"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);

        auto *bubbleRow = row(0);
        // The stretch pushes the bubble to the right, and the fixed 120 pixels stay free on its
        // left however long the question is.
        bubbleRow->addSpacing(120);
        bubbleRow->addStretch(1);
        question = textLabel(QString(), 13.5, Color::primary, nullptr);
        question->setObjectName(QStringLiteral("question"));
        question->setWordWrap(true);
        question->setTextInteractionFlags(Qt::TextSelectableByMouse);
        question->setContentsMargins(12, 8, 12, 8);
        bubbleRow->addWidget(new Panel(question, 12, true, this));
        layout->addLayout(bubbleRow);

        answer = new AnswerText(rows.actions(), this);
        answer->setFont(pixelFont(14));
        answer->setMaximumWidth(widest);
        layout->addWidget(answer);

        progress = new QWidget(this);
        auto *progressRow = row(8, progress);
        progressRow->addWidget(new Spinner(14, progress));
        working = textLabel(QString(), 12.5, Color::secondary, progress);
        working->setObjectName(QStringLiteral("working"));
        progressRow->addWidget(working);
        progressRow->addStretch(1);
        layout->addWidget(progress);

        failure = new QWidget(this);
        auto *failureRow = row(6, failure);
        failureRow->addWidget(symbolLabel(QStringLiteral("exclamationmark.circle"), 13, Color::secondary(palette()), failure));
        failed = textLabel(QString(), 12.5, Color::secondary, failure);
        failed->setObjectName(QStringLiteral("failed"));
        failed->setWordWrap(true);
        failureRow->addWidget(failed, 1);
        layout->addWidget(failure);

        cardsLayout = new QVBoxLayout;
        cardsLayout->setContentsMargins(0, 0, 0, 0);
        cardsLayout->setSpacing(12);
        layout->addLayout(cardsLayout);

        // The list has no scroll bars of its own, as it shows all its rows and the conversation
        // around it does the scrolling.
        items = new ItemList(rows);
        items->setObjectName(QStringLiteral("shownItems"));
        items->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        items->setFrameShape(QFrame::NoFrame);
        auto *itemsBox = new QWidget;
        auto *itemsLayout = new QVBoxLayout(itemsBox);
        itemsLayout->setContentsMargins(0, 4, 0, 4);
        itemsLayout->addWidget(items);
        itemsPanel = new Panel(itemsBox, 14, false, this);
        itemsPanel->setMaximumWidth(widest);
        layout->addWidget(itemsPanel);
    }

    // Called for each turn on every change, so an equal turn returns at once and only the one that
    // changed costs anything. Within a turn, the question and the answer are set again only if
    // they differ.
    void draw(const AskBox::Turn &turn)
    {
        const bool first = !drawn;
        if (!first && turn == shown)
            return;
        drawn = true;
        if (first || turn.question != shown.question) {
            question->setText(turn.question);
            // A short question keeps to one line; a long one wraps inside the row less 120.
            const QMargins margins = question->contentsMargins();
            // With margins of 12 on each side, a question 200 pixels long asks for 200 + 24 + 1 =
            // 225. One 500 pixels long would come to 525, is held to 360 and may wrap.
            question->setMinimumWidth(std::min(QFontMetrics(question->font()).horizontalAdvance(turn.question) + margins.left() +
                                                   margins.right() + 1,
                                               widest / 2));
        }
        if (first || turn.answer != shown.answer) {
            // The answer may put off its drawing by up to AnswerText::pace, so its height can
            // still change after follow has measured; the event filter on the column catches that.
            answer->setMarkdown(turn.answer);
            answer->setVisible(!turn.answer.isEmpty());
        }
        progress->setVisible(turn.working.has_value());
        if (turn.working)
            working->setText(*turn.working + ConversationTexts::ellipsis);
        failure->setVisible(turn.failed.has_value());
        if (turn.failed)
            failed->setText(*turn.failed);
        showCards(turn.cards);
        // Without items there is nothing to show, and the answer need not be searched for them.
        showItems(turn.working || turn.items.isEmpty() ? QList<Item>() : AskBox::shown(turn));
        // Stored last, because the comparisons above need the turn drawn before.
        shown = turn;
    }

private:
    // Matches cards by id: with A and B on screen and B and C wanted, B is redrawn, C is made, and
    // A, the one left in the hash, is deleted.
    void showCards(const QList<AskBox::Card> &next)
    {
        QHash<QUuid, ProposalCard *> kept;
        for (ProposalCard *card : std::as_const(cards))
            kept.insert(card->id(), card);
        QList<ProposalCard *> placed;
        for (const AskBox::Card &card : next) {
            ProposalCard *view = kept.take(card.id);
            if (view)
                view->draw(card);
            else
                view = new ProposalCard(ask, card, this);
            view->show();
            placed.append(view);
        }
        // New cards were made before these are deleted, so none can have the address of a deleted
        // one, and the comparison of pointers below is reliable. A deleted widget leaves its
        // layout by itself.
        for (ProposalCard *gone : std::as_const(kept))
            delete gone;
        if (placed != cards) {
            // Inserting a widget that is already in the layout moves it, so going from the front
            // puts old and new cards in the wanted order.
            for (int i = 0; i < placed.size(); ++i)
                cardsLayout->insertWidget(i, placed.at(i));
            cards = placed;
        }
    }

    void showItems(const QList<Item> &next)
    {
        QStringList ids;
        for (const Item &item : next)
            ids.append(item.id);
        itemsPanel->setVisible(!next.isEmpty());
        // The rows are set again only when the ids or their order differ. The flag lets the first
        // call through, where an empty list would equal the empty starting value.
        if (ids == itemIDs && !next.isEmpty() == !itemIDs.isEmpty() && drawnItems)
            return;
        drawnItems = true;
        itemIDs = ids;
        QList<ItemRow> rows;
        for (const Item &item : next)
            rows.append(ItemRow{item, std::nullopt, std::nullopt, false, nullptr});
        // The list takes the height its rows need at the width it gets.
        items->setRows(rows);
    }

    AskBox &ask;
    AskBox::Turn shown;
    bool drawn = false;
    bool drawnItems = false;
    QLabel *question;
    AnswerText *answer;
    QWidget *progress;
    QLabel *working;
    QWidget *failure;
    QLabel *failed;
    QVBoxLayout *cardsLayout;
    QList<ProposalCard *> cards;
    ItemList *items;
    Panel *itemsPanel;
    QStringList itemIDs;
};

// The button, the scroll area, the column and the turns' layout are made without a parent and get
// their owners as the parts are put together below.
HomeConversation::HomeConversation(AskBox &ask, const RowParts &rows, bool bare, int maxHeight, QWidget *parent)
    : QWidget(parent), ask(ask), rows(rows), isBare(bare), most(maxHeight), end(new QToolButton), scroller(new QScrollArea),
      column(new QWidget), turnsLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("homeConversation"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget(content);
    auto *headerRow = row(7, header);
    headerRow->setContentsMargins(16, 9, 10, 0);
    headerRow->addWidget(symbolLabel(QStringLiteral("sparkles"), 12, Color::accent(palette()), header));
    headerRow->addWidget(textLabel(ConversationTexts::header, 11.5, Color::secondary, header));
    headerRow->addStretch(1);
    headerRow->addSpacing(8);
    end->setParent(header);
    end->setObjectName(QStringLiteral("endConversation"));
    end->setAutoRaise(true);
    end->setFixedSize(22, 22);
    end->setIconSize(QSize(10, 10));
    end->setIcon(Symbols::icon(QStringLiteral("xmark"), Color::secondary(palette())));
    end->setToolTip(ConversationTexts::end);
    end->setCursor(Qt::PointingHandCursor);
    // Only the conversation is cleared here; the turns on screen are removed by follow.
    connect(end, &QToolButton::clicked, this, [this] {
        this->ask.clear();
    });
    headerRow->addWidget(end);
    layout->addWidget(header);

    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 6, 16, 12);
    columnLayout->setSpacing(0);
    turnsLayout->setContentsMargins(0, 0, 0, 0);
    turnsLayout->setSpacing(22);
    columnLayout->addLayout(turnsLayout);
    // The end marker the list scrolls to.
    auto *marker = new QWidget(column);
    marker->setObjectName(QStringLiteral("end"));
    marker->setFixedHeight(1);
    columnLayout->addSpacing(22);
    columnLayout->addWidget(marker);
    // Takes up spare height when the column is taller than its content, so the turns stay at the
    // top.
    columnLayout->addStretch(1);
    // A layout request on the column tells of content that changed, a resize of text that may wrap
    // differently; both can alter the height.
    column->installEventFilter(this);

    scroller->setObjectName(QStringLiteral("conversationList"));
    scroller->setWidget(column);
    scroller->setWidgetResizable(true);
    // The list stands on the view's own background (setWidget fills it by default).
    column->setAutoFillBackground(false);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RasterBands::drawInBands(*scroller->verticalScrollBar());
    scroller->viewport()->setAutoFillBackground(false);
    // Until the first measurement this is startHeight, or the maximum height if that is smaller.
    scroller->setFixedHeight(std::min(most, measured));
    // The bar learns its new maximum only once the grown content is laid out, so a scroll begun in
    // follow may aim at the old end. While one is pending, each change of range sends it on to the
    // new end.
    connect(scroller->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (pending != Pending::none)
            scrollToEnd(pending == Pending::animated);
    });
    // Once the reader scrolls, a later growth (a resize that wraps the text anew) leaves them
    // where they are.
    connect(scroller->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { pending = Pending::none; });
    layout->addWidget(scroller);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (bare)
        outer->addWidget(content);
    else
        outer->addWidget(new Panel(content, 14, false, this));

    PageRefresh::forward(rows.menu.changes, PageRefresh::Change::ask, this, [this] { follow(true); });
    // A conversation under way is shown where it begins.
    follow(false);
}

HomeConversation::~HomeConversation() = default;

// Views are taken out of the old hash as their turns are found, so those left over belong to turns
// that are gone. An ended conversation has no turns, and all its views are deleted.
void HomeConversation::follow(bool scroll)
{
    const QList<AskBox::Turn> &turns = ask.turns();
    QHash<QUuid, AskTurn *> kept = std::exchange(shown, {});
    QList<QUuid> next;
    for (const AskBox::Turn &turn : turns) {
        AskTurn *view = kept.take(turn.id);
        if (!view)
            view = new AskTurn(ask, rows, column);
        view->draw(turn);
        view->show();
        shown.insert(turn.id, view);
        next.append(turn.id);
    }
    for (AskTurn *gone : std::as_const(kept))
        delete gone;
    // Must be worked out before the stored order is replaced. The order is a list of its own
    // because the hash of views has none.
    const bool countChanged = next.size() != order.size();
    if (next != order) {
        for (int i = 0; i < next.size(); ++i)
            turnsLayout->insertWidget(i, shown.value(next.at(i)));
    }
    order = next;
    const QString answer = turns.isEmpty() ? QString() : turns.last().answer;
    const bool answerChanged = answer != lastAnswer;
    lastAnswer = answer;
    // Only the number of turns and the text of the last answer call for a scroll. A change of the
    // progress line, a card or the items alone drops any pending scroll and leaves the list where
    // it is.
    if (!scroll)
        pending = Pending::none;
    else if (countChanged)
        pending = Pending::animated;
    else if (answerChanged)
        pending = Pending::instant;
    else
        pending = Pending::none;
    // Runs after the pending scroll is set: a new height can change the scroll bar's range, and
    // the handler for that reads it.
    measure();
    if (pending != Pending::none)
        scrollToEnd(pending == Pending::animated);
}

bool HomeConversation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == column && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        measure();
    return QWidget::eventFilter(watched, event);
}

void HomeConversation::measure()
{
    QLayout *layout = column->layout();
    const int width = scroller->viewport()->width();
    // Wrapped text makes the height depend on the width, so the layout is asked at the width of
    // the viewport, the width the column really gets.
    const int high = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    // Also ends the circle in which a new fixed height resizes the column and the resize measures
    // again.
    if (high == measured)
        return;
    measured = high;
    // With a maximum of 400, content of 300 gives a list 300 high, while content of 650 gives one
    // of 400 that scrolls.
    scroller->setFixedHeight(std::min(most, measured));
}

// Aims at the maximum the bar has now. The animated scroll takes 0.2 seconds, the other is
// immediate.
void HomeConversation::scrollToEnd(bool animated)
{
    QScrollBar &bar = *scroller->verticalScrollBar();
    Motion::scroll(bar, bar.maximum(), animated ? 0.2 : 0);
}

#include "moc_HomeConversation.cpp"
