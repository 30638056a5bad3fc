#include "Views/Stream/StreamView.h"

#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Views/Days/Quiet.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Motion.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Stream/CardGrid.h"
#include "Views/Stream/DueCard.h"
#include "Views/Stream/OpenStack.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The note a demo run opens the page on.
const QString demoShelf = QStringLiteral("notes:demo-shelf");

// A chip of the chip row: the app's icon (none for "All") and its name on a capsule, lit in the
// accent while chosen.
class SourceChip final : public QAbstractButton {
public:
    SourceChip(const StreamPage::Chip &chip, QWidget *parent) : QAbstractButton(parent), chip(chip)
    {
        setObjectName(QStringLiteral("streamChip"));
        setText(chip.label);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(pixelFont(12, QFont::Medium));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(chip.label);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int icon = chip.source ? 14 + 5 : 0;
        return {10 + icon + metrics.horizontalAdvance(chip.label) + 10, 5 + std::max(14, metrics.height()) + 5};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        if (chip.selected) {
            painter.fillPath(capsule, Color::withOpacity(Color::accent(palette()), 0.22));
            painter.setPen(QPen(Color::withOpacity(Color::accent(palette()), 0.5), 1));
            painter.drawPath(capsule);
        } else {
            painter.fillPath(capsule, Color::withOpacity(Color::primary(palette()), 0.06));
        }
        qreal x = 10;
        if (chip.source) {
            AppIcon::paint(painter, QRectF(x, (height() - 14) / 2.0, 14, 14), bundleID(*chip.source), palette());
            x += 14 + 5;
        }
        painter.setPen(Color::primary(palette()));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, chip.label);
    }

private:
    StreamPage::Chip chip;
};

QList<StreamCell> cellsOf(const QList<StreamEntry> &entries)
{
    QList<StreamCell> cells;
    cells.reserve(entries.size());
    for (const StreamEntry &entry : entries)
        cells.append(entry.isStack() ? StreamCell{entry.asStack().stack} : StreamCell{entry.asItem()});
    return cells;
}

QList<StreamCell> cellsOf(const QList<Item> &items)
{
    QList<StreamCell> cells;
    cells.reserve(items.size());
    for (const Item &item : items)
        cells.append(StreamCell{item});
    return cells;
}

} // namespace

StreamView::StreamView(AppModel &model, QWidget *parent)
    : Page(parent), model(&model), state(model),
      refresher(new PageRefresh(model, PageRefresh::Change::content | PageRefresh::Change::privacy | PageRefresh::Change::day,
                                [this] { refresh(); }, this)),
      scroll(new QScrollArea(this)), column(nullptr), chipScroll(new QScrollArea), chipRow(nullptr), divider(new QFrame(this))
{
    setObjectName(QStringLiteral("streamPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RasterBands::drawInBands(*scroll->verticalScrollBar());
    auto *content = new QWidget(scroll);
    column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);

    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->viewport()->setAutoFillBackground(false);
    auto *chips = new QWidget(chipScroll);
    chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    chipScroll->setWidget(chips);
    chipScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    chipScroll->hide();
    column->addWidget(chipScroll);
    scroll->setWidget(content);

    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->hide();
    row->addWidget(scroll, 1);
    row->addWidget(divider);

    shownDay = model.day(0);
    connect(&model, &AppModel::nowChanged, this, &StreamView::followClock);
    connect(&model, &AppModel::openStacksChanged, refresher, &PageRefresh::request);
    // The demo's requests, made by the scenario checks; nothing sets them outside demo runs.
    if (model.demo()) {
        state.pickOnly(demoShelf);
        DemoState &demo = model.demoState();
        connect(&demo, &DemoState::demoOpenChanged, this, [this, &demo] {
            if (!demo.demoOpen())
                return;
            state.pickOnly(demo.demoOpen());
            refresh();
        });
        connect(&demo, &DemoState::demoScrollChanged, this, [this, &demo] {
            if (demo.demoScroll())
                scrollTo(*demo.demoScroll());
        });
    }
    refresh();
}

QString StreamView::title() const
{
    return StreamPage::title();
}

QString StreamView::subtitle() const
{
    return StreamPage::subtitle();
}

void StreamView::choose(const std::optional<Source> &source)
{
    state.choose(source);
    refresh();
}

void StreamView::pick(const QString &id)
{
    state.toggle(id);
    refresh();
}

void StreamView::closePane()
{
    state.close();
    refresh();
}

void StreamView::toggle(const QString &stackID)
{
    QSet<QString> open = model->openStacks();
    if (!open.remove(stackID))
        open.insert(stackID);
    model->setOpenStacks(open);
}

int StreamView::refreshes() const
{
    return refresher->runs();
}

void StreamView::refresh()
{
    const StreamPage::Shown shown = state.shown();
    setChips(shown.chips);
    setRuns(shown.runs, shown.lead);
    leading = shown.lead;
    if (shown.empty) {
        if (!empty) {
            empty = new Quiet(*shown.empty);
            column->addWidget(empty);
        } else if (empty->text() != *shown.empty) {
            column->removeWidget(empty);
            empty->deleteLater();
            empty = new Quiet(*shown.empty);
            column->addWidget(empty);
        }
    } else if (empty) {
        column->removeWidget(empty);
        empty->deleteLater();
        empty = nullptr;
    }
    setPane(shown.detail);
}

void StreamView::setChips(const QList<StreamPage::Chip> &chips)
{
    if (chips == chipsShown)
        return;
    chipsShown = chips;
    while (QLayoutItem *child = chipRow->takeAt(0)) {
        delete child->widget();
        delete child;
    }
    for (const StreamPage::Chip &chip : chips) {
        auto *button = new SourceChip(chip, chipScroll->widget());
        connect(button, &QAbstractButton::clicked, this, [this, source = chip.source] { choose(source); });
        chipRow->addWidget(button);
    }
    chipRow->addStretch(1);
    chipScroll->setVisible(!chips.isEmpty());
    chipScroll->setFixedHeight(chips.isEmpty() ? 0 : chipScroll->widget()->sizeHint().height());
}

CardGrid *StreamView::makeGrid()
{
    return new CardGrid(*model, CardGrid::Actions{[this](const QString &id) { pick(id); }, [this](const QString &id) { toggle(id); },
                                                  [this] {
                                                      // Queued: the new page replaces this one, whose grid is still
                                                      // handling the click.
                                                      QMetaObject::invokeMethod(
                                                          &model->navigation(),
                                                          [navigation = &model->navigation()] { navigation->setSelection(Pane{Pane::Kind::today}); },
                                                          Qt::QueuedConnection);
                                                  }});
}

void StreamView::setRuns(const QList<StreamRun> &runs, bool lead)
{
    QHash<QString, QWidget *> kept;
    QStringList ids;
    for (const StreamRun &run : runs) {
        const QString id = run.id();
        QWidget *widget = blocks.take(id);
        if (run.isOpened()) {
            const ItemStack &stack = run.asOpened();
            auto *open = qobject_cast<OpenStack *>(widget);
            if (!open) {
                delete widget;
                open = new OpenStack(*model, stack, [this, id] { toggle(id); }, makeGrid());
                Motion::fadeIn(*open, 0.22);
            } else {
                open->setStack(stack);
            }
            open->cards().setCells(cellsOf(stack.items));
            widget = open;
        } else {
            auto *grid = qobject_cast<CardGrid *>(widget);
            if (!grid) {
                delete widget;
                grid = makeGrid();
            }
            QList<StreamCell> cells = cellsOf(run.asCards().entries);
            if (run.asCards().number == 0 && lead)
                cells.prepend(StreamCell{DueCard::make(*model)});
            grid->setCells(cells);
            widget = grid;
        }
        kept.insert(id, widget);
        ids.append(id);
    }
    for (QWidget *gone : std::as_const(blocks))
        delete gone;
    blocks = kept;
    if (ids != order) {
        for (const QString &id : std::as_const(order)) {
            if (QWidget *widget = blocks.value(id))
                column->removeWidget(widget);
        }
        // After the chip row, in run order; the empty note stays last.
        int at = 1;
        for (const QString &id : ids)
            column->insertWidget(at++, blocks.value(id));
        order = ids;
    }
    for (QWidget *widget : std::as_const(blocks)) {
        if (auto *grid = qobject_cast<CardGrid *>(widget))
            grid->setPicked(state.picked());
        else if (auto *open = qobject_cast<OpenStack *>(widget))
            open->cards().setPicked(state.picked());
    }
}

void StreamView::setPane(const std::optional<Item> &item)
{
    if (!item) {
        if (detail) {
            layout()->removeWidget(detail);
            detail->deleteLater();
            detail = nullptr;
        }
        divider->hide();
        return;
    }
    if (detail) {
        detail->setItem(*item);
        return;
    }
    detail = new DetailPaneView(*model, *item, [this] { closePane(); }, this);
    layout()->addWidget(detail);
    divider->show();
    Motion::fadeIn(*detail, 0.2);
}

void StreamView::followClock()
{
    if (leading) {
        if (auto *grid = qobject_cast<CardGrid *>(blocks.value(QStringLiteral("run:0")))) {
            if (!grid->cells().isEmpty() && grid->cells().first().due())
                grid->setCell(0, StreamCell{grid->cells().first().due()->worded(*model)});
        }
    }
    // Day words and due wordings move only with the day; times of day stay as they are.
    const Date today = model->day(0);
    if (today == shownDay)
        return;
    shownDay = today;
    for (QWidget *widget : std::as_const(blocks)) {
        widget->update();
        if (auto *open = qobject_cast<OpenStack *>(widget)) {
            open->refreshTimes();
            open->cards().update();
        }
    }
    if (detail)
        detail->refreshTimes();
}

QStringList StreamView::blockIDs() const
{
    return order;
}

bool StreamView::scrollTo(const QString &id)
{
    QWidget *content = scroll->widget();
    std::optional<int> top;
    if (QWidget *widget = blocks.value(id)) {
        top = widget->mapTo(content, QPoint(0, 0)).y();
    } else {
        for (QWidget *widget : std::as_const(blocks)) {
            auto *grid = qobject_cast<CardGrid *>(widget);
            if (auto *open = qobject_cast<OpenStack *>(widget))
                grid = &open->cards();
            if (const std::optional<QRect> cell = grid->cellRect(id)) {
                top = grid->mapTo(content, cell->topLeft()).y();
                break;
            }
        }
    }
    if (!top)
        return false;
    Motion::scroll(*scroll->verticalScrollBar(), *top, 0.3);
    return true;
}

#include "moc_StreamView.cpp"
