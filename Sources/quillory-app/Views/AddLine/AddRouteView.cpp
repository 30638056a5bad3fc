/*
 * Shows where an add line's text will go, as a row with a menu button. Line changes and minute
 * ticks lead to redraw(), which asks AddRoute for a fresh look and compares it with the one last
 * drawn: the same shape is edited in place, another shape rebuilds the row. The menu's entries are
 * remembered along with the preset and Ask choice they were made for, so the menu is refilled only
 * when they differ. A menu pick goes back to AddRoute through a queued call, and the line's change
 * signals bring the next redraw.
 */
#include "Views/AddLine/AddRouteView.h"

#include "Model/AddLine.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/AddLine/OutOfSight.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/RasterBands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace {

// An app's icon at 15 points.
QPixmap appIcon(const QString &bundle, const QPalette &palette)
{
    QPixmap picture(15, 15);
    // A new QPixmap has undefined contents, so without this the parts the icon leaves uncovered
    // could show stray pixels.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    AppIcon::paint(painter, QRectF(0, 0, 15, 15), bundle, palette);
    return picture;
}

QLabel *label(const QString &text, const QColor &ink, QWidget *parent)
{
    // The preview and the confirmation carry what the user typed: never read as markup.
    auto *shown = new QLabel(parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setText(text);
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, ink);
    shown->setPalette(palette);
    return shown;
}

// The Goes-to menu as a plain button at its own size: its label (a symbol or an app's icon,
// then the text), 5 apart the up-down chevron, on a faint capsule.
class GoesToButton final : public QToolButton {
public:
    static constexpr int insetX = 7;
    static constexpr int insetY = 3;
    static constexpr int gap = 5;
    static constexpr int chevronSide = 9;

    explicit GoesToButton(QWidget *parent) : QToolButton(parent)
    {
        setObjectName(QStringLiteral("goesTo"));
        setPopupMode(QToolButton::InstantPopup);
        setCursor(Qt::PointingHandCursor);
        FocusRing::reach(*this);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The text width is rounded up so that a fraction of a pixel does not cut the label short.
        // With a 15 pixel icon and text 100 wide the hint is 7 + (15 + 5) + 100 + 5 + 9 + 7 = 148.
        const int label = labelIconWidth() + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
        const int high = std::max({metrics.height(), iconSize().height(), chevronSide});
        return {insetX + label + gap + chevronSide + insetX, high + 2 * insetY};
    }
    // A long preview gives way, cut short at its end.
    QSize minimumSizeHint() const override
    {
        const QSize whole = sizeHint();
        // Leaves room for four ellipsis widths of text. With an ellipsis 12 wide and a 15 pixel
        // icon that makes 7 + 20 + 48 + 5 + 9 + 7 = 96. A label that needs less than this keeps
        // its full size, hence the smaller of the two below.
        const int least = insetX + labelIconWidth() + QFontMetrics(font()).horizontalAdvance(QStringLiteral("…")) * 4 + gap +
                          chevronSide + insetX;
        return {std::min(whole.width(), least), whole.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height makes the ends full half circles.
        const qreal round = shape.height() / 2;
        QColor fill = Color::primary(palette());
        // Pressed is tested before hovered, because a pressed button is usually under the mouse as
        // well.
        fill.setAlphaF(isDown() ? 0.14f : underMouse() ? 0.10f : 0.07f);
        QPainterPath capsule;
        capsule.addRoundedRect(shape, round, round);
        RasterBands::fill(painter, capsule, fill);
        FocusRing::paint(painter, *this, shape, round);

        const qreal middle = height() / 2.0;
        qreal x = insetX;
        if (!icon().isNull()) {
            const QSize side = iconSize();
            painter.drawPixmap(QPointF(x, middle - side.height() / 2.0), icon().pixmap(side, devicePixelRatioF()));
            x += side.width() + gap;
        }
        // Uses the same insets and gaps as sizeHint(), and the two must change together. At the
        // hinted width of 148 the text starts at 7 + 15 + 5 = 27 and ends at 148 - 7 - 9 - 5 =
        // 127, exactly the 100 it needs; any narrower and it is elided.
        const qreal textRight = width() - insetX - chevronSide - gap;
        painter.setPen(Color::primary(palette()));
        painter.setFont(font());
        const QString shown = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, textRight - x);
        painter.drawText(QRectF(x, 0, textRight - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        const QPixmap chevron = Symbols::pixmap(QStringLiteral("chevron.up.chevron.down"), chevronSide, Color::secondary(palette()),
                                                devicePixelRatioF());
        painter.drawPixmap(QPointF(width() - insetX - chevronSide, middle - chevronSide / 2.0), chevron);
    }

    // The fill depends on underMouse(), so entering and leaving each ask for a repaint.
    void enterEvent(QEnterEvent *event) override
    {
        QToolButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QToolButton::leaveEvent(event);
        update();
    }

private:
    // The gap belongs to the icon, so a button without one starts its text right at the inset.
    int labelIconWidth() const { return icon().isNull() ? 0 : iconSize().width() + gap; }
};

} // namespace

AddRouteView::AddRouteView(const AddLine::Parts &adds, ModelChanges &changes, AddLine &line, bool ai, std::optional<Project> project,
                           QWidget *parent)
    : QWidget(parent), shown(adds, line, ai, std::move(project)), line(&line), row(new QHBoxLayout(this))
{
    // Set before the first redraw(), so the labels and the button it creates inherit this size.
    QFont small = font();
    small.setPointSizeF(12);
    setFont(small);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The line may be a quick add's own; the route's dates are worded to the minute.
    for (auto signal : {&AddLine::textChanged, &AddLine::presetChanged, &AddLine::asksChanged, &AddLine::flashChanged})
        PageRefresh::forward(line, signal, this, [this] { redraw(); });
    new PageRefresh(changes, PageRefresh::Change::minute, [this] { redraw(); }, this);
    redraw();
}

// Catches up on changes that redraw() skipped while the row was out of sight.
void AddRouteView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    redraw();
}

void AddRouteView::redraw()
{
    if (outOfSight(*this))
        return;
    // AddRoute holds the line by plain reference, so it is asked only while `line` is set.
    // Otherwise the default look, with shape none, leads to the code below that empties the row.
    const AddRoute::Look look = line ? shown.look() : AddRoute::Look{};
    // Typing within one shape changes only the preview: the row is kept.
    if (line && goesTo && look.shape == drawn.shape && look.shape != AddRoute::Shape::flash) {
        if (look.shape == AddRoute::Shape::dest) {
            if (look.iconBundle != drawn.iconBundle)
                goesTo->setIcon(QIcon(appIcon(look.iconBundle, palette())));
            if (look.preview != drawn.preview)
                goesTo->setText(look.preview);
        }
        // Recorded before the early return, or the next redraw would compare with an outdated
        // look.
        drawn = look;
        // The entries follow the forced destination and the Ask choice alone, never the text.
        if (line->preset() != menuPreset || line->asks() != menuAsks) {
            // Going from one forced destination to another changes the preset but not the entries,
            // so the comparison leaves the existing menu alone in that case.
            if (const QList<AddRoute::Entry> entries = shown.menu(); entries != menuEntries) {
                goesTo->menu()->clear();
                fillMenu(entries);
            }
        }
        return;
    }
    // A layout item does not own its widget, so both are deleted. For a stretch the widget is null
    // and deleting it does nothing.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The button has just been deleted with the row, and its menu with it. A null pointer also
    // sends the next redraw past the in-place path unless a new button is made below.
    goesTo = nullptr;
    menuEntries.clear();
    drawn = look;
    if (!line)
        return;
    const QPalette colors = palette();
    const AddRoute::Shape shape = look.shape;
    if (shape == AddRoute::Shape::none)
        return;
    // The look carries the flash shape but not its message, so a comparison could not notice a new
    // text. That is why this row is built afresh at each redraw.
    if (shape == AddRoute::Shape::flash) {
        auto *mark = new QLabel(this);
        mark->setPixmap(Symbols::icon(QStringLiteral("checkmark.circle.fill"), Qt::darkGreen).pixmap(14, 14));
        row->addWidget(mark);
        row->addWidget(label(shown.flash(), Qt::darkGreen, this));
        row->addStretch(1);
        return;
    }
    row->addWidget(label(AddRoute::goesTo, Color::secondary(colors), this));
    goesTo = new GoesToButton(this);
    // Starts from the button's current font, so only the weight changes and the size stays.
    QFont medium = goesTo->font();
    medium.setWeight(QFont::Medium);
    goesTo->setFont(medium);
    if (shape == AddRoute::Shape::ask) {
        goesTo->setIconSize(QSize(11, 11));
        goesTo->setIcon(Symbols::icon(QStringLiteral("sparkles"), Color::accent(colors)));
        goesTo->setText(AddRoute::askTitle);
    } else {
        goesTo->setIconSize(QSize(15, 15));
        goesTo->setIcon(QIcon(appIcon(look.iconBundle, colors)));
        goesTo->setText(look.preview);
    }
    // As a child of the button the menu is deleted with it when the row is rebuilt.
    goesTo->setMenu(new QMenu(goesTo));
    fillMenu(shown.menu());
    row->addWidget(goesTo);
    if (shape == AddRoute::Shape::ask) {
        QLabel *tail = label(AddRoute::askTail, Color::tertiary(colors), this);
        tail->setContentsMargins(4, 0, 0, 0);
        row->addWidget(tail);
    }
    // The stretch takes up the spare width and keeps the parts together at the leading side.
    row->addStretch(1);
}

// Needs a live line and a goesTo button that already has its menu. It only appends, so a caller
// that reuses a menu clears it first. The preset and Ask choice are stored here for redraw() to
// test against.
void AddRouteView::fillMenu(const QList<AddRoute::Entry> &entries)
{
    menuEntries = entries;
    menuPreset = line->preset();
    menuAsks = line->asks();
    QMenu *menu = goesTo->menu();
    for (const AddRoute::Entry &entry : entries) {
        if (entry.kind == AddRoute::Entry::Kind::divider) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.title);
        if (!entry.symbol.isEmpty())
            action->setIcon(Symbols::icon(entry.symbol, Color::accent(palette())));
        // Choosing redraws the row, which takes this menu with it: act once the menu closed.
        connect(action, &QAction::triggered, this, [this, entry] {
            // The entry is captured by copy, since menuEntries may be replaced before the queued
            // call runs. With the view as context, the call is dropped if the view is destroyed
            // first.
            QMetaObject::invokeMethod(this, [this, entry] { shown.choose(entry); }, Qt::QueuedConnection);
        });
    }
}

#include "moc_AddRouteView.cpp"
