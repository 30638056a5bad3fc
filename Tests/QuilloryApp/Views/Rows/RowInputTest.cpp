// A row list in a shown window, worked with the pointer and the keyboard through the window as a
// user's hand would: drags start from any row that has an item, clicks stay clicks, and the
// keyboard's row wears a ring that reads apart from the pointer's light. A grid row's cells are
// rows to all of it: they click, show their item's menu and drag out without selection, the
// arrows step between them, and the keyboard's cell is ringed, named for assistive tools and
// outlives an update.
#include "Model/Dragging.h"
#include "Model/WriteBacks.h"
#include "QuilloryApp/Support/ItemModels.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/Color.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"
#include "Views/Rows/RowMetrics.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

class RowInput : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        model = make();
        auto *layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        list = new RowListView(ModelParts::rows(*model), model->actions(), false, &window);
        ASSERT_EQ(ItemModels::watch(*list), 1);
        layout->addWidget(other);
        layout->addWidget(list);
        window.resize(500, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        other->setFocus();
        Dragging::item().reset();
    }

    void TearDown() override
    {
        Dragging::item().reset();
        ModelFixture::Test::TearDown();
    }

    // A note whose click is counted under its id.
    ListRow note(int number)
    {
        const Item item = ItemFactory::item(Source::notes, QString::number(number), QStringLiteral("Note %1").arg(number));
        return ListRow{ItemRow{item, std::nullopt, std::nullopt, false, [this, id = item.id] { clicked.append(id); }}};
    }

    QList<ListRow> notes(int count)
    {
        QList<ListRow> rows;
        for (int at = 0; at < count; ++at)
            rows.append(note(at));
        return rows;
    }

    QRect rectOf(const QString &key) const { return list->visualRect(list->rowModel().index(list->rowModel().find(key))); }
    QPoint inWindow(const QString &key) const { return list->viewport()->mapTo(&window, rectOf(key).center()); }
    QString current() const { return list->currentIndex().isValid() ? list->rows()[list->currentIndex().row()].key() : QString(); }

    void press(const QString &key, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window.windowHandle(), button, {}, inWindow(key));
    }
    void key(Qt::Key pressed) { QTest::keyClick(window.windowHandle(), pressed); }

    // The list as drawn now: the pixel at the left edge of the row's lit shape, where a ring
    // runs, and one inside the shape clear of its texts.
    struct Look {
        QColor edge;
        QColor inside;
    };
    Look look(const QString &key) const
    {
        QCoreApplication::processEvents();
        const QImage shot = list->viewport()->grab().toImage();
        const QRect row = rectOf(key);
        const int left = row.left() + int(RowMetrics::outerMargin) + 1;
        const qreal ratio = shot.devicePixelRatio();
        const auto at = [&](int x, int y) { return shot.pixelColor(QPoint(int(x * ratio), int(y * ratio))); };
        return {at(left, row.center().y()), at(row.center().x(), row.top() + int(RowMetrics::innerY) / 2 + 1)};
    }

    bool isAccent(const QColor &pixel) const
    {
        const QColor accent = Color::accent(list->palette());
        return std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) + std::abs(pixel.blue() - accent.blue()) < 60;
    }

    std::unique_ptr<AppModel> model;
    QWidget window;
    QLineEdit *other = nullptr;
    RowListView *list = nullptr;
    QStringList clicked;
};

class GridInput : public RowInput {
protected:
    static Item photo(int number)
    {
        return ItemFactory::item(Source::photos, QString::number(number), QStringLiteral("IMG_%1.jpg").arg(number));
    }

    // A note above seven photo tiles of at least 100 (four columns in this window) and a note
    // below; a click on a row or a cell is counted under its id.
    QList<ListRow> rows(int notesAbove = 1)
    {
        QList<ListRow> shown;
        for (int at = 0; at < notesAbove; ++at)
            shown.append(note(at));
        GridRow grid{.key = QStringLiteral("photos"),
                     .style = GridRow::Style::photos,
                     .size = 100,
                     .action = [this](const GridCell &cell) { clicked.append(cell.id()); }};
        for (int at = 0; at < 7; ++at)
            grid.cells.append(GridCell{photo(at)});
        shown.append(ListRow{grid});
        shown.append(note(50));
        return shown;
    }

    QPoint cellInWindow(const QString &id) const { return list->viewport()->mapTo(&window, list->spotRect(list->find(id)).center()); }
    // The id of the keyboard's row or cell.
    QString currentCell() const
    {
        const RowListView::Spot spot = list->current();
        if (spot.row < 0)
            return {};
        const GridRow *grid = list->rows()[spot.row].as<GridRow>();
        return grid ? grid->cells.at(spot.cell).id() : list->rows()[spot.row].key();
    }

    // Whether the cell's left edge, where the ring runs, is drawn in the accent now.
    bool ringed(const QString &id) const
    {
        QCoreApplication::processEvents();
        const QImage shot = list->viewport()->grab().toImage();
        const QRect cell = list->spotRect(list->find(id));
        const qreal ratio = shot.devicePixelRatio();
        const QColor pixel = shot.pixelColor(QPoint(int((cell.left() + 1) * ratio), int(cell.center().y() * ratio)));
        return isAccent(pixel);
    }
};

} // namespace

TEST_F(RowInput, APressAndAMovePastTheDragDistanceDragsAnyRowWithAnItemAndIsNoClick)
{
    const Item reminder = ItemFactory::item(Source::reminders, QStringLiteral("milk"), QStringLiteral("Buy milk"));
    const Item event = ItemFactory::item(Source::calendar, QStringLiteral("lunch"), QStringLiteral("Lunch"));
    const Item person = ItemFactory::item(Source::contacts, QStringLiteral("mia"), QStringLiteral("Mia Okafor"));
    list->setRows({ListRow{HeadingRow{.label = QStringLiteral("Today"), .count = 4}}, note(1), ListRow{ReminderRow{reminder}},
                   ListRow{EventRow{event}}, ListRow{PersonRow{person, std::nullopt}},
                   ListRow{WidgetRow{QStringLiteral("note"), [] { return new QLabel(QStringLiteral("A widget")); }}},
                   ListRow{SpaceRow{30}}});
    QCoreApplication::processEvents();

    const struct {
        QString row;
        // The item the drag carries; none where the row never drags.
        QString dragged;
    } cases[] = {
        {QStringLiteral("notes:1"), QStringLiteral("notes:1")},
        {QStringLiteral("reminders:milk"), QStringLiteral("reminders:milk")},
        {QStringLiteral("calendar:lunch"), QStringLiteral("calendar:lunch")},
        {QStringLiteral("contacts:mia"), QStringLiteral("contacts:mia")},
        {QStringLiteral("heading:Today"), QString()},
        {QStringLiteral("note"), QString()},
    };
    for (const auto &[row, dragged] : cases) {
        Dragging::item().reset();
        clicked.clear();
        const QPoint from = inWindow(row);
        const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(window.windowHandle(), to);
        // Here the drag is over at once; a platform that hands the release back after a drag
        // must not turn it into a click.
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, to);
        EXPECT_EQ(Dragging::item() ? Dragging::item()->id : QString(), dragged) << row.toStdString();
        EXPECT_TRUE(clicked.isEmpty()) << row.toStdString();
    }

    // A space row's press drags nothing either: it stands for no item.
    Dragging::item().reset();
    const QRect space = list->visualRect(list->rowModel().index(list->rowModel().rowCount() - 1));
    const QPoint gap = list->viewport()->mapTo(&window, space.center());
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, gap);
    QTest::mouseMove(window.windowHandle(), gap + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, gap);
    EXPECT_FALSE(Dragging::item().has_value());

    // A press and a move short of the distance is still the row's click.
    const QPoint on = inWindow(QStringLiteral("notes:1"));
    press(QStringLiteral("notes:1"));
    QTest::mouseMove(window.windowHandle(), on + QPoint(QApplication::startDragDistance() / 2, 0));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, on + QPoint(QApplication::startDragDistance() / 2, 0));
    EXPECT_EQ(clicked, QStringList{QStringLiteral("notes:1")});
    EXPECT_FALSE(Dragging::item().has_value());

    // A secondary click shows the row's menu and drags nothing.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, on);
    ASSERT_TRUE(TestLoop::until([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_FALSE(qobject_cast<QMenu *>(QApplication::activePopupWidget())->actions().isEmpty());
    QApplication::activePopupWidget()->close();
    EXPECT_FALSE(Dragging::item().has_value());
}

TEST_F(RowInput, TheKeyboardsRowIsRingedUnlikeThePointersAndOnlyWhileTheKeyboardHasTheList)
{
    list->setRows(notes(3));
    QCoreApplication::processEvents();
    const QString first = QStringLiteral("notes:0");
    const Look plain = look(first);

    QTest::mouseMove(window.windowHandle(), inWindow(first));
    const Look hover = look(first);
    EXPECT_NE(hover.inside, plain.inside) << "the pointer lights the row";
    EXPECT_FALSE(isAccent(hover.edge)) << "with no ring";

    QTest::mouseMove(window.windowHandle(), other->mapTo(&window, other->rect().center()));
    key(Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    ASSERT_EQ(current(), first);
    const Look ring = look(first);
    EXPECT_TRUE(isAccent(ring.edge)) << "the keyboard's row is ringed in the accent: " << ring.edge.name().toStdString();
    EXPECT_EQ(ring.inside, plain.inside) << "and not lit as under the pointer";

    // The pointer acting puts the ring away until the keyboard acts again.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inWindow(QStringLiteral("notes:1")));
    EXPECT_EQ(clicked, QStringList{QStringLiteral("notes:1")});
    QTest::mouseMove(window.windowHandle(), other->mapTo(&window, other->rect().center()));
    EXPECT_FALSE(isAccent(look(QStringLiteral("notes:1")).edge));
    key(Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("notes:2"));
    EXPECT_TRUE(isAccent(look(QStringLiteral("notes:2")).edge));

    // Away from the list, no ring.
    key(Qt::Key_Tab);
    ASSERT_FALSE(list->hasFocus());
    EXPECT_FALSE(isAccent(look(QStringLiteral("notes:2")).edge));
}

TEST_F(RowInput, TheKeysWorkTheShownListAndItsRowOutlivesAnUpdate)
{
    QList<ListRow> rows{ListRow{HeadingRow{.label = QStringLiteral("A"), .count = 3}}};
    rows.append(notes(3));
    list->setRows(rows);
    QCoreApplication::processEvents();
    key(Qt::Key_Tab);
    EXPECT_EQ(current(), QStringLiteral("notes:0")) << "past the heading";
    key(Qt::Key_End);
    EXPECT_EQ(current(), QStringLiteral("notes:2"));
    key(Qt::Key_Up);
    EXPECT_EQ(current(), QStringLiteral("notes:1"));
    key(Qt::Key_Space);
    EXPECT_EQ(clicked, QStringList{QStringLiteral("notes:1")});

    // New rows above and the rows set anew: the keyboard stays on its item, ringed.
    QList<ListRow> updated{ListRow{HeadingRow{.label = QStringLiteral("B"), .count = 2}}, note(7), note(8)};
    updated.append(rows);
    list->setRows(updated);
    EXPECT_EQ(current(), QStringLiteral("notes:1"));
    EXPECT_TRUE(list->hasFocus());
    EXPECT_TRUE(isAccent(look(QStringLiteral("notes:1")).edge));
    key(Qt::Key_Return);
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("notes:1"), QStringLiteral("notes:1")}));
    key(Qt::Key_Home);
    EXPECT_EQ(current(), QStringLiteral("notes:7"));
}

TEST_F(GridInput, ACellClicksShowsItsItemsMenuAndDragsOutAsItsItemWithNothingSelected)
{
    list->setRows(rows());
    QCoreApplication::processEvents();
    const QString tile = QStringLiteral("photos:2");

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, cellInWindow(tile));
    EXPECT_EQ(clicked, QStringList{tile});
    EXPECT_EQ(currentCell(), tile);

    // Between the tiles, the grid acts on nothing.
    clicked.clear();
    const QRect first = list->spotRect(list->find(QStringLiteral("photos:0")));
    const QPoint gap = list->viewport()->mapTo(&window, QPoint(first.right() + 4, first.center().y()));
    ASSERT_EQ(list->spotAt(list->viewport()->mapFrom(&window, gap)).cell, -1);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, gap);
    EXPECT_TRUE(clicked.isEmpty());

    // A press and a move past the drag distance carry the tile's item, and is no click.
    const QPoint from = cellInWindow(QStringLiteral("photos:5"));
    const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window.windowHandle(), to);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(Dragging::item().has_value());
    EXPECT_EQ(Dragging::item()->id, QStringLiteral("photos:5"));
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    const std::unique_ptr<QMimeData> carried(list->dragData(list->find(QStringLiteral("photos:5"))));
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(list->dragData(list->spotAt(list->viewport()->mapFrom(&window, gap))), nullptr);

    // A secondary click shows the tile's item menu.
    Dragging::item().reset();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, cellInWindow(tile));
    ASSERT_TRUE(TestLoop::until([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_FALSE(qobject_cast<QMenu *>(QApplication::activePopupWidget())->actions().isEmpty());
    QApplication::activePopupWidget()->close();
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_FALSE(Dragging::item().has_value());
}

TEST_F(GridInput, TheArrowsStepBetweenCellsAndLinesAndReturnPressesTheKeyboardsCell)
{
    list->setRows(rows());
    QCoreApplication::processEvents();
    key(Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    ASSERT_EQ(currentCell(), QStringLiteral("notes:0"));

    // Four columns: 0 1 2 3 over 4 5 6.
    const struct {
        Qt::Key key;
        QString lands;
    } steps[] = {
        {Qt::Key_Down, QStringLiteral("photos:0")},  {Qt::Key_Left, QStringLiteral("photos:0")},
        {Qt::Key_Right, QStringLiteral("photos:1")}, {Qt::Key_Down, QStringLiteral("photos:5")},
        {Qt::Key_Right, QStringLiteral("photos:6")}, {Qt::Key_Right, QStringLiteral("photos:6")},
        {Qt::Key_Up, QStringLiteral("photos:2")},    {Qt::Key_Right, QStringLiteral("photos:3")},
        {Qt::Key_Down, QStringLiteral("photos:6")},  {Qt::Key_Down, QStringLiteral("notes:50")},
        {Qt::Key_Up, QStringLiteral("photos:6")},    {Qt::Key_Home, QStringLiteral("notes:0")},
        {Qt::Key_Up, QStringLiteral("notes:0")},     {Qt::Key_End, QStringLiteral("notes:50")},
    };
    for (const auto &[pressed, lands] : steps) {
        key(pressed);
        EXPECT_EQ(currentCell(), lands) << QKeySequence(pressed).toString().toStdString();
    }

    key(Qt::Key_Up);
    key(Qt::Key_Left);
    ASSERT_EQ(currentCell(), QStringLiteral("photos:5"));
    EXPECT_TRUE(ringed(QStringLiteral("photos:5"))) << "the keyboard's cell wears the ring";
    EXPECT_FALSE(ringed(QStringLiteral("photos:4"))) << "its neighbours do not";
    key(Qt::Key_Return);
    key(Qt::Key_Space);
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("photos:5"), QStringLiteral("photos:5")}));

    // The pointer over a cell lights no ring there.
    QTest::mouseMove(window.windowHandle(), cellInWindow(QStringLiteral("photos:4")));
    EXPECT_FALSE(ringed(QStringLiteral("photos:4")));
}

TEST_F(GridInput, AGridThatLosesTheKeyboardsCellInPlaceKeepsTheKeyboardOnACellItHas)
{
    list->setRows(rows());
    QCoreApplication::processEvents();
    key(Qt::Key_Tab);
    key(Qt::Key_Down);
    for (int step = 0; step < 5; ++step)
        key(Qt::Key_Right);
    ASSERT_EQ(currentCell(), QStringLiteral("photos:5"));

    // The same rows, their grid down to three tiles, taken in place twice over (as a stack
    // closing under the keyboard and the page read again).
    QList<ListRow> fewer = rows();
    std::get<GridRow>(fewer[1].row).cells.resize(3);
    for (int update = 0; update < 2; ++update) {
        list->updateRows(fewer);
        const RowListView::Spot spot = list->current();
        ASSERT_EQ(spot.row, 1);
        ASSERT_GE(spot.cell, 0);
        ASSERT_LT(spot.cell, 3);
    }
    EXPECT_EQ(currentCell(), QStringLiteral("photos:2"));
    key(Qt::Key_Left);
    EXPECT_EQ(currentCell(), QStringLiteral("photos:1"));
}

TEST_F(GridInput, TheKeyboardsCellOutlivesAnUpdateAndEachCellIsNamedForAssistiveTools)
{
    list->setRows(rows());
    QCoreApplication::processEvents();
    key(Qt::Key_Tab);
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    ASSERT_EQ(currentCell(), QStringLiteral("photos:2"));

    // Rows added above and the grid set anew: the keyboard stays on its cell.
    list->setRows(rows(3));
    EXPECT_EQ(currentCell(), QStringLiteral("photos:2"));
    EXPECT_TRUE(ringed(QStringLiteral("photos:2")));
    key(Qt::Key_Right);
    EXPECT_EQ(currentCell(), QStringLiteral("photos:3"));

    // Three notes, then one entry per tile, then the last note.
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->role(), QAccessible::List);
    ASSERT_EQ(shown->childCount(), 3 + 7 + 1);
    EXPECT_EQ(shown->child(0)->text(QAccessible::Name), QStringLiteral("Notes, Note 0"));
    QAccessibleInterface *tile = shown->child(3 + 3);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->role(), QAccessible::ListItem);
    EXPECT_EQ(tile->text(QAccessible::Name), QStringLiteral("Photo")) << "named by what the tile's tooltip says";
    EXPECT_EQ(shown->indexOfChild(tile), 6);
    EXPECT_TRUE(tile->state().focused);
    const QRect cell = list->spotRect(list->find(QStringLiteral("photos:3")));
    EXPECT_EQ(tile->rect(), QRect(list->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    EXPECT_EQ(shown->childAt(tile->rect().center().x(), tile->rect().center().y()), tile);
    EXPECT_EQ(shown->child(10)->text(QAccessible::Name), QStringLiteral("Notes, Note 50"));

    ASSERT_TRUE(tile->actionInterface());
    EXPECT_EQ(tile->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction(),
                           QAccessibleActionInterface::setFocusAction()}));
    clicked.clear();
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked, QStringList{QStringLiteral("photos:3")});
}

} // namespace QUILLORY_UNITY_ID
