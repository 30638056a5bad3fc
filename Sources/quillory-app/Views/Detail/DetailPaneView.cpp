/*
 * Builds the widgets of the detail pane and keeps them in step with the item and the clock. The
 * constructor makes the scrolling frame once; build() fills its column from top to bottom, with
 * buildContent() supplying the part that depends on the source. Wording comes from a short-lived
 * DetailPane made wherever it is needed. setItem() empties the column and builds it anew, carrying
 * over a reply box or file strip that still fits, while refreshTimes() rewrites only the words
 * that move with time.
 */
#include "Views/Detail/DetailPaneView.h"

#include "Model/WriteBacks.h"
#include "Symbols.h"
#include "Views/Detail/DetailPane.h"
#include "Views/Detail/FileTagsRow.h"
#include "Views/Detail/MailReplyButtons.h"
#include "Views/Files/FileStrip.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Parts/ReplyBox.h"
#include "Views/Parts/SectionHead.h"
#include "Views/Parts/SourceBadge.h"
#include "Views/Projects/InProjects.h"
#include "Views/Rows/ItemList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int padding = 20;
constexpr int columnSpacing = 14;
constexpr double fileSide = 76;

// Text the user may select and copy, shown as it is: item texts are never read as markup.
QLabel *selectable(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// Body text with 3 between its lines.
QLabel *bodyText(const QString &text, QWidget *parent)
{
    // Starts empty and gets its text only after the switch to rich text, which is needed because
    // plain text in a label has no line height to set.
    QLabel *label = selectable(QString(), pixelFont(13.5), parent);
    label->setTextFormat(Qt::RichText);
    // Escaping must come before the breaks go in, or the <br> tags would be escaped too and show
    // as text. The pre-wrap style below keeps runs of spaces, which rich text would otherwise fold
    // into one.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The text goes in last: a "%1" written in it is then left alone, as no further argument
    // follows. A font height of 16 gives a line height of 19px.
    label->setText(QStringLiteral("<div style=\"line-height: %1px; white-space: pre-wrap;\">%2</div>")
                       .arg(QFontMetrics(label->font()).height() + 3)
                       .arg(html));
    return label;
}

// A chat line on its rounded bubble, at the leading edge or, for the user's own, the trailing.
class Bubble final : public QLabel {
public:
    Bubble(const DetailPane::Bubble &bubble, QWidget *parent) : QLabel(parent), own(bubble.own)
    {
        setTextFormat(Qt::PlainText);
        setText(bubble.text);
        setFont(pixelFont(13));
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // sizeHint() reads these margins back to find the room left for the text.
        setContentsMargins(11, 7, 11, 7);
        QPalette colours = palette();
        // The user's own bubble is filled with the accent colour and needs white ink; the other
        // kind has a faint fill under ordinary ink.
        colours.setColor(QPalette::WindowText, own ? QColor(Qt::white) : Color::primary(palette()));
        setPalette(colours);
        setObjectName(QStringLiteral("bubble"));
    }

    // As wide as its text on one line, up to the width it may take; the lines wrap only there.
    // (A wrapping label of its own would guess a narrow width and wrap short lines early.)
    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        // With a maximum width of 300 the text has 300 - 22 = 278 to wrap in. A text 50 wide then
        // asks for 50 + 22 + 1 = 73, the 1 being slack so that rounding does not push the last
        // word onto a new line. The maximum must be set before the layout asks, or a long line
        // will not wrap here.
        const int room = std::max(maximumWidth() - margins.left() - margins.right(), 1);
        const int text = fontMetrics().boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX), Qt::TextWordWrap, this->text()).width();
        const int width = std::min(maximumWidth(), text + margins.left() + margins.right() + 1);
        return {width, heightForWidth(width)};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before QLabel opens its own, since a widget takes
            // only one active painter at a time. The fill comes first so that the text lies on
            // top.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 15, 15);
            painter.fillPath(path, own ? Color::withOpacity(Color::accent(palette()), 0.85) : Color::withOpacity(Color::primary(palette()), 0.08));
        }
        QLabel::paintEvent(event);
    }

private:
    bool own;
};

QToolButton *symbolButton(const QString &text, const QString &symbol, const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(help);
    button->setIcon(Symbols::icon(symbol, Color::primary(parent->palette())));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(pixelFont(12));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget *symbolLabel(const QString &text, const QString &symbol, const QFont &font, QColor (*ink)(const QPalette &), QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto *icon = new QLabel(row);
    // As tall as one line of the text, and aligned to the top below, so the symbol stays beside
    // the first line when the text wraps.
    const int side = QFontMetrics(font).height();
    icon->setPixmap(Symbols::pixmap(symbol, side, ink(parent->palette()), parent->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    QLabel *label = selectable(text, font, row);
    Color::ink(*label, ink);
    line->addWidget(icon);
    // The label takes all the width the icon leaves, which is what it wraps to.
    line->addWidget(label, 1);
    return row;
}

} // namespace

// The pane's parts hold references, so the model and the actions must outlive this view. The frame
// made here stays for the view's whole life; only the contents of the column are replaced.
DetailPaneView::DetailPaneView(const Parts &parts, Item item, std::function<void()> close, QWidget *parent)
    : QWidget(parent), parts(parts), paneParts{.items = parts.items, .time = parts.rows.time, .actions = parts.actions}, shown(std::move(item)), close(std::move(close))
{
    setObjectName(QStringLiteral("detailPane"));
    setFixedWidth(paneWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the viewport, so long text wraps; with the horizontal
    // bar off, it could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RasterBands::drawInBands(*scroll->verticalScrollBar());
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget(scroll);
    inner->setAutoFillBackground(false);
    column = new QVBoxLayout(inner);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(columnSpacing);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    build();
}

// Expects an empty column. It also sets the pointers that later updates write through, such as the
// stamp and the linked box, so each build leaves them pointing at the new widgets.
void DetailPaneView::build()
{
    const DetailPane pane(paneParts, shown);

    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(new SourceBadge(shown, 16, header));
    headerRow->addStretch(1);
    auto *open = new QPushButton(pane.openTitle(), header);
    open->setObjectName(QStringLiteral("openButton"));
    open->setFlat(true);
    open->setCursor(Qt::PointingHandCursor);
    open->setFont(pixelFont(12, QFont::Medium));
    QPalette tint = open->palette();
    tint.setColor(QPalette::ButtonText, Color::accent(palette()));
    open->setPalette(tint);
    // Makes a new DetailPane at the click, because the local one is gone by then. The other
    // buttons do the same.
    connect(open, &QPushButton::clicked, this, [this] { DetailPane(paneParts, shown).open(); });
    auto *closer = new QToolButton(header);
    closer->setObjectName(QStringLiteral("closeButton"));
    closer->setAutoRaise(true);
    closer->setToolTip(DetailPane::closeHelp());
    // A bare cross: its help is all that says what it does.
    closer->setAccessibleName(DetailPane::closeHelp());
    closer->setIcon(Symbols::icon(QStringLiteral("xmark"), Color::secondary(palette())));
    closer->setIconSize(QSize(11, 11));
    connect(closer, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function would throw.
        if (close)
            close();
    });
    headerRow->addWidget(open);
    headerRow->addWidget(closer);
    column->addWidget(header);

    auto *titleBlock = new QWidget;
    auto *titleColumn = new QVBoxLayout(titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(5);
    QFont titleFont = pixelFont(22, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    QLabel *title = selectable(pane.title(), titleFont, titleBlock);
    title->setObjectName(QStringLiteral("paneTitle"));
    stamp = selectable(pane.stamp(), pixelFont(12), titleBlock);
    stamp->setObjectName(QStringLiteral("paneStamp"));
    Color::ink(*stamp, Color::secondary);
    titleColumn->addWidget(title);
    titleColumn->addWidget(stamp);
    column->addWidget(titleBlock);

    contentBox = new QWidget;
    contentColumn = new QVBoxLayout(contentBox);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    // Needs the box and its layout from the lines above, and may set the reply box and the strip.
    buildContent();
    column->addWidget(contentBox);
    if (pane.localFile())
        column->addWidget(new FileTagsRow(parts.actions, parts.rows.menu.changes, shown));

    linkedBox = new QWidget;
    auto *linkedColumn = new QVBoxLayout(linkedBox);
    linkedColumn->setContentsMargins(0, 6, 0, 0);
    linkedColumn->setSpacing(8);
    // The last field is left open here; showLinked() puts the number of rows in it.
    linkedHead = new SectionHead(SectionHead::Content{DetailPane::linkedLabel(), std::nullopt, QStringLiteral("link"), std::nullopt}, linkedBox);
    linkedRows = new ItemList(parts.rows);
    auto *rowsBox = new QWidget;
    auto *rowsColumn = new QVBoxLayout(rowsBox);
    rowsColumn->setContentsMargins(0, 4, 0, 4);
    rowsColumn->addWidget(linkedRows);
    linkedColumn->addWidget(linkedHead);
    linkedColumn->addWidget(new Panel(rowsBox, 14, false, linkedBox));
    column->addWidget(linkedBox);

    // Made inside the pane: a parentless one would show itself as a window of its own when it
    // first lists a project, taking the activation from the main window.
    column->addWidget(new InProjects({.projects = parts.rows.menu.projects, .privacy = parts.rows.menu.privacy, .navigation = parts.rows.navigation(), .changes = parts.rows.menu.changes},
                                     shown, column->parentWidget()));
    // Takes up spare height, so a short pane keeps its blocks together at the top.
    column->addStretch(1);
    // Comes last because it writes to the stamp, the linked heading and the linked rows, which
    // must exist by now.
    readLinked();
}

// Adds the widgets of the item's form to a fresh content column, each form with its own spacing.
// Only a chat sets the reply box, and only a chat or a mail with files sets the strip; for the
// rest both stay null, as setItem() left them.
void DetailPaneView::buildContent()
{
    const DetailPane pane(paneParts, shown);
    QWidget *box = contentBox;
    switch (pane.content()) {
    case DetailPane::Content::calendar: {
        contentColumn->setSpacing(10);
        if (!pane.place().isEmpty())
            contentColumn->addWidget(symbolLabel(pane.place(), QStringLiteral("mappin.and.ellipse"), pixelFont(13.5), Color::primary, box));
        if (pane.mapsShown()) {
            QToolButton *maps = symbolButton(DetailPane::mapsTitle(), QStringLiteral("map"), DetailPane::mapsHelp(), box);
            maps->setObjectName(QStringLiteral("mapsButton"));
            connect(maps, &QToolButton::clicked, this, [this] { DetailPane(paneParts, shown).showInMaps(); });
            contentColumn->addWidget(maps, 0, Qt::AlignLeft);
        }
        break;
    }
    case DetailPane::Content::messages: {
        contentColumn->setSpacing(6);
        for (const DetailPane::Bubble &bubble : pane.bubbles()) {
            auto *row = new QHBoxLayout;
            auto *shape = new Bubble(bubble, box);
            // What the column's margins leave, less the 40 kept free on the far side of the
            // bubble. A bubble at its widest and its gap thus fill the row exactly.
            shape->setMaximumWidth(paneWidth - 2 * padding - 40);
            if (bubble.own) {
                row->addSpacing(40);
                row->addStretch(1);
            }
            row->addWidget(shape);
            if (!bubble.own) {
                row->addStretch(1);
                row->addSpacing(40);
            }
            contentColumn->addLayout(row);
        }
        if (!shown.files.isEmpty()) {
            contentColumn->addSpacing(4);
            contentColumn->addWidget(fileStrip(box));
        }
        // Made for every chat, even when setItem() holds an older box: that one then takes this
        // one's place.
        reply = new ReplyBox(parts.actions, box);
        reply->setItem(shown);
        contentColumn->addWidget(reply);
        break;
    }
    case DetailPane::Content::mail:
        contentColumn->setSpacing(14);
        contentColumn->addWidget(bodyText(pane.text(), box));
        if (!shown.files.isEmpty())
            contentColumn->addWidget(fileStrip(box));
        contentColumn->addWidget(new MailReplyButtons(parts.actions, shown, box));
        break;
    case DetailPane::Content::calls: {
        contentColumn->setSpacing(10);
        QLabel *line = selectable(pane.callLine(), pixelFont(13.5), box);
        if (pane.missed()) {
            QPalette red = line->palette();
            red.setColor(QPalette::WindowText, Color::red());
            line->setPalette(red);
        }
        contentColumn->addWidget(line);
        if (!pane.handle().isEmpty()) {
            QToolButton *call = symbolButton(DetailPane::callTitle(), QStringLiteral("phone.fill"), pane.callHelp(), box);
            call->setObjectName(QStringLiteral("callButton"));
            connect(call, &QToolButton::clicked, this, [this] { DetailPane(paneParts, shown).call(); });
            contentColumn->addWidget(call, 0, Qt::AlignLeft);
        }
        break;
    }
    case DetailPane::Content::text:
        // A locked note gets the notice in place of its text, not above it.
        if (pane.locked())
            contentColumn->addWidget(symbolLabel(DetailPane::lockedNotice(), QStringLiteral("lock"), pixelFont(13), Color::secondary, box));
        else
            contentColumn->addWidget(bodyText(pane.text(), box));
        break;
    }
}

void DetailPaneView::checkLooks(const std::optional<QUrl> &url)
{
    // Null when the body shown has no files.
    if (strip)
        strip->setLooking(url);
}

FileStrip *DetailPaneView::fileStrip(QWidget *parent)
{
    // Uses up the strip that setItem() put aside, if there is one. The exchange clears the
    // pointer, which tells setItem() afterwards that the strip found a place and must not be
    // deleted.
    if (keptStrip) {
        strip = std::exchange(keptStrip, nullptr);
        strip->setParent(parent);
        // Qt hides a widget whose parent changes, so it has to be shown again.
        strip->show();
    } else {
        strip = new FileStrip(shown.files, fileSide, parent);
    }
    return strip;
}

void DetailPaneView::setItem(const Item &item)
{
    // The item being equal does not mean its links are, so these and the stamp are read again. The
    // widgets stay as they are, and with them the scroll position and any selected text.
    if (item == shown) {
        readLinked();
        return;
    }
    // Both tests compare with the old item, so they must come before it is overwritten. A null
    // reply box or strip also makes them false.
    const bool sameChat = item.id == shown.id && reply;
    const bool sameFiles = item.id == shown.id && strip && item.files == shown.files;
    shown = item;
    // Another item, or a new state of this one: the body is drawn again, but a chat keeps its
    // reply box and what is typed in it, and the same files keep their strip.
    if (sameChat)
        contentColumn->removeWidget(reply);
    ReplyBox *kept = sameChat ? reply : nullptr;
    // Cleared so that after build() a set pointer means the new body made a reply box of its own.
    reply = nullptr;
    if (sameFiles) {
        contentColumn->removeWidget(strip);
        // Held by the pane, out of sight, until the new body takes it.
        strip->setParent(this);
        keptStrip = strip;
    }
    strip = nullptr;
    // The deletion has to be deferred: a kept reply box is still a child of the old content box,
    // and deleting that at once would take the reply box with it. By the time the event loop
    // deletes the old box, the reply box has been moved. The layout item itself belongs to the
    // caller after takeAt(), and the stretch at the end has no widget.
    while (QLayoutItem *child = column->takeAt(0)) {
        if (QWidget *widget = child->widget())
            widget->deleteLater();
        delete child;
    }
    build();
    // A body of another kind showed no strip.
    if (keptStrip)
        std::exchange(keptStrip, nullptr)->deleteLater();
    if (kept && reply) {
        // The new body's box stands where the kept one goes.
        const int at = contentColumn->indexOf(reply);
        contentColumn->removeWidget(reply);
        // The box just built is given up for the kept one, which holds what was typed.
        reply->deleteLater();
        contentColumn->insertWidget(at, kept);
        kept->setParent(contentBox);
        // Gives the kept box the item's new state; it still had the old one.
        kept->setItem(shown);
        kept->show();
        reply = kept;
    } else if (kept) {
        // Same id, but the item is no longer shown as a chat, so the box has nowhere to go.
        kept->deleteLater();
    }
}

// Asks the model for the links again and keeps the rows, so that refreshTimes() can reword them
// later without another query.
void DetailPaneView::readLinked()
{
    const DetailPane pane(paneParts, shown);
    stamp->setText(pane.stamp());
    linked = pane.linked();
    showLinked();
}

// Renews the stamp and the lines of events and reminders for the present time. The set of rows is
// not looked up again, so a link added since then appears only after readLinked().
void DetailPaneView::refreshTimes()
{
    const DetailPane pane(paneParts, shown);
    stamp->setText(pane.stamp());
    for (DetailPane::Linked &row : linked)
        row.line = pane.reworded(row);
    showLinked();
}

void DetailPaneView::showLinked()
{
    // Without links the whole section goes, heading included.
    linkedBox->setVisible(!linked.isEmpty());
    linkedHead->setContent(SectionHead::Content{DetailPane::linkedLabel(), std::nullopt, QStringLiteral("link"), linked.size()});
    QList<ItemRow> rows;
    // Reading through a const view keeps the loop from detaching the shared list and copying it.
    for (const DetailPane::Linked &row : std::as_const(linked))
        rows.append(ItemRow{row.item, row.line, QString(), false, {}});
    linkedRows->setRows(rows);
}

void DetailPaneView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::withOpacity(Color::primary(palette()), 0.02));
}

#include "moc_DetailPaneView.cpp"
