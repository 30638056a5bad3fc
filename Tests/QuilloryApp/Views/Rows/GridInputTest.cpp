// A grid row in a row list in a shown window, worked through the window as a user's hand would:
// its cells click, show their item's menu and drag out without selection as rows do, the arrows
// step between them, and the keyboard's cell is ringed, named for assistive tools and outlives
// an update.
#include "Model/Dragging.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Parts/Color.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

class GridInput : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        model = make();
        auto *layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        list = new RowListView(*model, false, &window);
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

    ListRow note(int number)
    {
        const Item item = ItemFactory::item(Source::notes, QString::number(number), QStringLiteral("Note %1").arg(number));
        return ListRow{ItemRow{item, std::nullopt, std::nullopt, false, [this, id = item.id] { clicked.append(id); }}};
    }

    QPoint inWindow(const QString &key) const { return list->viewport()->mapTo(&window, list->spotRect(list->find(key)).center()); }
    // The id of the keyboard's row or cell.
    QString current() const
    {
        const RowListView::Spot spot = list->current();
        if (spot.row < 0)
            return {};
        const GridRow *grid = list->rows()[spot.row].as<GridRow>();
        return grid ? grid->cells.at(spot.cell).id() : list->rows()[spot.row].key();
    }
    void key(Qt::Key pressed) { QTest::keyClick(window.windowHandle(), pressed); }

    // Whether the cell's left edge, where the ring runs, is drawn in the accent now.
    bool ringed(const QString &id) const
    {
        QCoreApplication::processEvents();
        const QImage shot = list->viewport()->grab().toImage();
        const QRect cell = list->spotRect(list->find(id));
        const qreal ratio = shot.devicePixelRatio();
        const QColor pixel = shot.pixelColor(QPoint(int((cell.left() + 1) * ratio), int(cell.center().y() * ratio)));
        const QColor accent = Color::accent(list->palette());
        return std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) + std::abs(pixel.blue() - accent.blue()) < 60;
    }

    std::unique_ptr<AppModel> model;
    QWidget window;
    QLineEdit *other = nullptr;
    RowListView *list = nullptr;
    QStringList clicked;
};

} // namespace

TEST_F(GridInput, ACellClicksShowsItsItemsMenuAndDragsOutAsItsItemWithNothingSelected)
{
    list->setRows(rows());
    QCoreApplication::processEvents();
    const QString tile = QStringLiteral("photos:2");

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inWindow(tile));
    EXPECT_EQ(clicked, QStringList{tile});
    EXPECT_EQ(current(), tile);

    // Between the tiles, the grid acts on nothing.
    clicked.clear();
    const QRect first = list->spotRect(list->find(QStringLiteral("photos:0")));
    const QPoint gap = list->viewport()->mapTo(&window, QPoint(first.right() + 4, first.center().y()));
    ASSERT_EQ(list->spotAt(list->viewport()->mapFrom(&window, gap)).cell, -1);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, gap);
    EXPECT_TRUE(clicked.isEmpty());

    // A press and a move past the drag distance carry the tile's item, and is no click.
    const QPoint from = inWindow(QStringLiteral("photos:5"));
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
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, inWindow(tile));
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
    ASSERT_EQ(current(), QStringLiteral("notes:0"));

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
        EXPECT_EQ(current(), lands) << QKeySequence(pressed).toString().toStdString();
    }

    key(Qt::Key_Up);
    key(Qt::Key_Left);
    ASSERT_EQ(current(), QStringLiteral("photos:5"));
    EXPECT_TRUE(ringed(QStringLiteral("photos:5"))) << "the keyboard's cell wears the ring";
    EXPECT_FALSE(ringed(QStringLiteral("photos:4"))) << "its neighbours do not";
    key(Qt::Key_Return);
    key(Qt::Key_Space);
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("photos:5"), QStringLiteral("photos:5")}));

    // The pointer over a cell lights no ring there.
    QTest::mouseMove(window.windowHandle(), inWindow(QStringLiteral("photos:4")));
    EXPECT_FALSE(ringed(QStringLiteral("photos:4")));
}

TEST_F(GridInput, TheKeyboardsCellOutlivesAnUpdateAndEachCellIsNamedForAssistiveTools)
{
    list->setRows(rows());
    QCoreApplication::processEvents();
    key(Qt::Key_Tab);
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    ASSERT_EQ(current(), QStringLiteral("photos:2"));

    // Rows added above and the grid set anew: the keyboard stays on its cell.
    list->setRows(rows(3));
    EXPECT_EQ(current(), QStringLiteral("photos:2"));
    EXPECT_TRUE(ringed(QStringLiteral("photos:2")));
    key(Qt::Key_Right);
    EXPECT_EQ(current(), QStringLiteral("photos:3"));

    // Three notes, then one entry per tile, then the last note.
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->role(), QAccessible::List);
    ASSERT_EQ(shown->childCount(), 3 + 7 + 1);
    EXPECT_EQ(shown->child(0)->text(QAccessible::Name), QStringLiteral("Note 0"));
    QAccessibleInterface *tile = shown->child(3 + 3);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->role(), QAccessible::ListItem);
    EXPECT_EQ(tile->text(QAccessible::Name), QStringLiteral("Photo")) << "named by what the tile's tooltip says";
    EXPECT_EQ(shown->indexOfChild(tile), 6);
    EXPECT_TRUE(tile->state().focused);
    const QRect cell = list->spotRect(list->find(QStringLiteral("photos:3")));
    EXPECT_EQ(tile->rect(), QRect(list->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    EXPECT_EQ(shown->childAt(tile->rect().center().x(), tile->rect().center().y()), tile);
    EXPECT_EQ(shown->child(10)->text(QAccessible::Name), QStringLiteral("Note 50"));

    ASSERT_TRUE(tile->actionInterface());
    EXPECT_EQ(tile->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()}));
    clicked.clear();
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked, QStringList{QStringLiteral("photos:3")});
}

} // namespace QUILLORY_UNITY_ID
