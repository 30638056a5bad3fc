/*
 * Builds a Home card from a header, the body's rows and an optional footer, and sets their
 * geometry by hand. A resize asks fitting for the row count; showRows builds content and footer
 * for that count, and place positions them. Measuring goes through the heights cache, which has to
 * be emptied before anything is measured for a body that read anew. renew first tries to pass a
 * new read into the rows already shown, and builds them again when the body declines or the footer
 * text comes or goes.
 */
#include "Views/Parts/HomeCard.h"

#include "Model/Navigation.h"
#include "Views/Parts/Between.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/IconStack.h"
#include "Views/Parts/PanelBack.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/TextButton.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {

constexpr qreal iconSize = 20;

} // namespace

// makeHeader reads top, which works because the class declares header after top; members are
// initialised in the order of their declaration, not of this list.
HomeCard::HomeCard(Navigation &navigation, Head head, std::unique_ptr<CardBody> body, QWidget *parent)
    : QWidget(parent), navigation(&navigation), top(std::move(head)), content(std::move(body)), header(makeHeader())
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The rows are made once the card has its size, which says how many fit.
}

HomeCard::~HomeCard() = default;

QStringList HomeCard::drawnIcons() const
{
    if (!top.icons.isEmpty())
        return top.icons;
    return top.bundleID ? QStringList{*top.bundleID} : QStringList();
}

QWidget *HomeCard::makeHeader()
{
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("cardHeader"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(16, 12, 16, 2);
    row->setSpacing(10);
    row->addWidget(new IconStack(drawnIcons(), iconSize, line));
    auto *title = new QLabel(line);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(pixelFont(13, QFont::DemiBold));
    title->setText(top.title);
    title->setMinimumWidth(0);
    // With its width hint ignored, a long title is cut off where the row ends and does not widen
    // the card.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    row->addSpacing(6);
    if (top.action) {
        auto *button = new TextButton(top.action->label, 12, QFont::Medium, Color::accent, line);
        button->setObjectName(QStringLiteral("cardAction"));
        // The action is looked up in top at the click, so after a renew with the same label the
        // kept button runs the new function.
        connect(button, &QToolButton::clicked, this, [this] { top.action->run(); });
        row->addWidget(button);
    }
    if (top.go) {
        auto *all = new TextButton(QStringLiteral("All"), 12, QFont::Normal, Color::secondary, line);
        all->setObjectName(QStringLiteral("cardAll"));
        all->setTrailing(QStringLiteral("chevron.right"), 8.5);
        all->setToolTip(QStringLiteral("Open ") + top.title);
        connect(all, &QToolButton::clicked, this, [this] {
            // navigation is a QPointer and turns null if its object is destroyed first; the click
            // then does nothing.
            if (navigation)
                navigation->setSelection(top.go);
        });
        row->addWidget(all);
    }
    return line;
}

QWidget *HomeCard::makeFooter(const std::optional<QString> &text)
{
    if (!text && !top.link)
        return nullptr;
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("cardFooter"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(16, 2, 16, 0);
    row->setSpacing(8);
    if (text) {
        auto *label = footerLabel = new QLabel(*text, line);
        label->setObjectName(QStringLiteral("footerText"));
        label->setTextFormat(Qt::PlainText);
        label->setFont(pixelFont(11.5));
        Color::ink(*label, Color::tertiary);
        row->addWidget(label);
    }
    row->addStretch(1);
    if (top.link) {
        auto *button = new TextButton(top.link->label, 11.5, QFont::Medium, Color::secondary, line);
        button->setObjectName(QStringLiteral("footerLink"));
        button->setTrailing(QStringLiteral("arrow.up.right"), 8);
        connect(button, &QToolButton::clicked, this, [this] { top.link->run(); });
        row->addWidget(button);
    }
    return line;
}

bool HomeCard::hasFooter(int rows) const
{
    return top.link || content->footer(rows);
}

qreal HomeCard::contentHeight(int rows, qreal width) const
{
    // The key is the exact width, so each new width asks the body once for each row count.
    const std::pair key(rows, width);
    if (const auto kept = heights.constFind(key); kept != heights.constEnd())
        return *kept;
    return *heights.insert(key, content->height(rows, width));
}

qreal HomeCard::stackHeight(int rows, qreal width) const
{
    // A footer adds 24, its 18 and the spacing of 6. The link alone is enough for one, whatever
    // the row count.
    return contentHeight(rows, width) + (hasFooter(rows) ? spacing + footerHeight : 0);
}

qreal HomeCard::formHeight(int rows, qreal width) const
{
    // For a body of 100 with a footer this is 36 + 6 + 124 + 10 = 176.
    return headerHeight + spacing + stackHeight(rows, width) + bottomInset;
}

QSizeF HomeCard::measure(std::optional<qreal> width, std::optional<qreal> proposed) const
{
    const qreal w = width.value_or(sizeHint().width());
    const CardBody::Lines lines = content->lines();
    if (lines.lower == lines.upper) {
        const qreal natural = formHeight(lines.lower, w);
        // Only a finite proposal can stretch a growing card, and it never makes the card shorter
        // than its natural height.
        if (content->grows() && proposed && std::isfinite(*proposed))
            return {w, std::max(natural, *proposed)};
        return {w, natural};
    }
    const auto form = [this](int rows) {
        return [this, rows](std::optional<qreal> width, std::optional<qreal>) { return QSizeF(width.value_or(0), formHeight(rows, width.value_or(0))); };
    };
    // A card with a range of rows offers just its two extremes as candidates; the counts in
    // between are found later by fitting, from the size the card really got.
    return Between::sizeThatFits({form(lines.lower), form(lines.upper)}, w, proposed);
}

int HomeCard::heightForWidth(int width) const
{
    return int(std::ceil(measure(width, std::nullopt).height()));
}

QSize HomeCard::sizeHint() const
{
    return QSize(360, int(std::ceil(formHeight(content->lines().upper, 360))));
}

int HomeCard::fitting(qreal room, qreal width) const
{
    const CardBody::Lines lines = content->lines();
    // Counts are tried from the largest down. The lower bound is not tested but returned as the
    // last resort, so the content can be taller than the room.
    for (int rows = lines.upper; rows > lines.lower; --rows) {
        // Half a pixel of slack absorbs fractional heights: a stack of 100.4 still fits a room of
        // 100.
        if (stackHeight(rows, width) <= room + 0.5)
            return rows;
    }
    return lines.lower;
}

void HomeCard::showRows(int rows)
{
    delete shownContent;
    delete footerRow;
    // The label was a child of the footer row just deleted, so the pointer must not outlive it.
    footerLabel = nullptr;
    shownRows = rows;
    shownFooter = content->footer(rows);
    shownContent = content->build(rows);
    shownContent->setParent(this);
    // Qt keeps a child hidden when it is added to a parent already on screen, so it has to be
    // shown explicitly.
    shownContent->show();
    footerRow = makeFooter(shownFooter);
    if (footerRow)
        footerRow->show();
    place();
}

void HomeCard::place()
{
    if (!shownContent)
        return;
    header->setGeometry(0, 0, width(), int(headerHeight));
    const qreal top = headerHeight + spacing;
    const qreal natural = contentHeight(shownRows, width());
    const CardBody::Lines lines = content->lines();
    // A fixed card that does not grow keeps its own height; the others take the room left.
    qreal room = height() - top - bottomInset - (footerRow ? spacing + footerHeight : 0);
    if (lines.lower == lines.upper && !content->grows())
        room = natural;
    // Rows are never squeezed below their natural height. A growing card 300 high with a footer
    // leaves 300 - 42 - 10 - 24 = 224: content of 200 is stretched to 224, while content of 250
    // keeps 250 and pushes the footer down.
    room = std::max(room, natural);
    shownContent->setGeometry(0, int(top), width(), int(std::round(room)));
    if (footerRow)
        footerRow->setGeometry(0, int(top + room + spacing), width(), int(footerHeight));
}

void HomeCard::reload()
{
    // The heights go first, because both the layout's new measuring and fitting below would
    // otherwise use those of the earlier read.
    forgetHeights();
    updateGeometry();
    // The footer is not taken off here, since stackHeight already counts it for each row count: a
    // height of 300 gives a room of 248.
    showRows(fitting(height() - headerHeight - spacing - bottomInset, width()));
}

void HomeCard::renew(Head head, std::unique_ptr<CardBody> body)
{
    // Functions cannot be compared, so two actions count as the same when their labels match.
    const auto sameAction = [](const std::optional<Action> &a, const std::optional<Action> &b) {
        return a.has_value() == b.has_value() && (!a || a->label == b->label);
    };
    const bool sameHeader = head.title == top.title && head.bundleID == top.bundleID && head.icons == top.icons && head.go == top.go &&
                            sameAction(head.action, top.action) && sameAction(head.link, top.link);
    // This has to come after the comparison, which needs the old head, and before makeHeader,
    // which reads the new one.
    top = std::move(head);
    // Whether taken over in place or made again, the body reads anew.
    forgetHeights();
    if (!sameHeader) {
        delete header;
        header = makeHeader();
        header->show();
    }
    // If takeOver succeeds the old body stays in use and the new one is dropped on return;
    // otherwise the new body replaces it and its rows are built from scratch.
    if (!shownContent || !content->takeOver(*body, *shownContent, shownRows)) {
        content = std::move(body);
        return reload();
    }
    // The rows took the read in place; a footer that came or went changes the card's height.
    const std::optional<QString> footer = content->footer(shownRows);
    if (footer.has_value() != shownFooter.has_value() || (footer && !footerLabel))
        return reload();
    shownFooter = footer;
    // A label exists only while shownFooter holds a text, and the check above made sure that
    // footer agrees, so it has a value here.
    if (footerLabel)
        footerLabel->setText(*footer);
    // The new read may have changed the content's natural height even at the same row count.
    place();
}

void HomeCard::resizeEvent(QResizeEvent *)
{
    // Widgets are rebuilt only when the count changes; other resizes just move the ones there are.
    const int rows = fitting(height() - headerHeight - spacing - bottomInset, width());
    if (!shownContent || rows != shownRows)
        showRows(rows);
    else
        place();
}

void HomeCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetHeights();
    QWidget::changeEvent(event);
}

void HomeCard::paintEvent(QPaintEvent *)
{
    paintPanelBack(*this);
}

#include "moc_HomeCard.cpp"
