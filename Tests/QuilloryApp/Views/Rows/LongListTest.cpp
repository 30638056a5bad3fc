// The long list of the pages: panels under headings, the keyboard, and its place across updates.
#include "QuilloryApp/Support/ItemModels.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Views/Main/ModelParts.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowParts.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Tests speak of rows by key, such as notes:50, and not by number, because the numbers shift when
// rows are added or removed. The list is declared after the model so that it is destroyed first.
class LongListTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        model = make();
        // The last argument is the widest the column of rows may become, which the panel test
        // checks through contentRect.
        list = std::make_unique<LongList>(ModelParts::rows(*model), 760);
        // Rows set, taken in place or renewed with signals that misstate the change end the run.
        ASSERT_EQ(ItemModels::watch(*list), 1);
        list->resize(500, 300);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    // A heading and its notes, each row's click counted under its id.
    QList<ListRow> group(const QString &name, int from, int count)
    {
        // The result has count + 3 rows: heading, space, the notes, space. For group("A", 0, 3)
        // the notes stand at rows 2 to 4 and the closing space at row 5.
        QList<ListRow> rows{ListRow{HeadingRow{.label = name, .count = count}}, ListRow{SpaceRow{8}}};
        for (int at = from; at < from + count; ++at) {
            const Item item = ItemFactory::item(Source::notes, QString::number(at), QStringLiteral("Note %1").arg(at));
            // The id is copied into the action, since the item itself ends with this turn of the
            // loop while the row lives on.
            rows.append(ListRow{ItemRow{item, std::nullopt, std::nullopt, false, [this, id = item.id] { clicked.append(id); }}});
        }
        rows.append(ListRow{SpaceRow{18}});
        return rows;
    }

    // The key is looked up anew on each call, so the index fits the rows of the moment. An index
    // kept from before a setRows might not.
    QModelIndex at(const QString &key) const { return list->model()->index(list->rowModel().find(key), 0); }
    // Gives an empty string when no row is current, so a comparison fails plainly instead of
    // reading past the rows.
    QString current() const { return list->currentIndex().isValid() ? list->rows()[list->currentIndex().row()].key() : QString(); }

    std::unique_ptr<AppModel> model;
    std::unique_ptr<LongList> list;
    QStringList clicked;
};

} // namespace

TEST_F(LongListTest, RowsUnderAHeadingStandOnOnePanel)
{
    // Group A fills rows 0 to 5 and group B rows 6 to 9. The notes at 2, 3 and 4 are therefore the
    // first, middle and last of one panel, and the single note at 8 is a panel of its own.
    list->setRows(group(QStringLiteral("A"), 0, 3) + group(QStringLiteral("B"), 3, 1));
    using Place = RowListModel::PanelPlace;
    QList<Place> places;
    for (int row = 0; row < list->rowModel().rowCount(); ++row)
        places.append(list->rowModel().panelPlace(row));
    EXPECT_EQ(places, (QList<Place>{Place::none, Place::none, Place::first, Place::middle, Place::last, Place::none, Place::none, Place::none,
                                    Place::only, Place::none}));
    // The first row's height includes the 4 of padding, while the middle row has none to add.
    EXPECT_EQ(list->visualRect(at(QStringLiteral("notes:0"))).height(), list->visualRect(at(QStringLiteral("notes:1"))).height() + 4)
        << "the panel's padding above its first row";
    // The 2000 offered is more than the column may take, so it is held to 760 and starts 28 in
    // from the edge. The height passes through unchanged.
    EXPECT_EQ(list->contentRect(QRect(0, 0, 2000, 10)), QRect(28, 0, 760, 10)) << "at most the widest column, at the leading edge";
    EXPECT_FALSE(list->rowModel().flags(list->rowModel().index(0, 0)) & Qt::ItemIsSelectable) << "a heading is no row to act on";
    EXPECT_TRUE(list->rowModel().flags(list->rowModel().index(2, 0)) & Qt::ItemIsDragEnabled);
}

TEST_F(LongListTest, NewRowsKeepTheRowInViewAndTheKeyboardsRowByTheirItems)
{
    list->setRows(group(QStringLiteral("A"), 0, 100));
    list->scrollTo(at(QStringLiteral("notes:50")), QAbstractItemView::PositionAtTop);
    // The current row is not the one at the top, so the two are shown to be kept separately.
    // NoUpdate moves the current row without selecting it.
    list->selectionModel()->setCurrentIndex(at(QStringLiteral("notes:55")), QItemSelectionModel::NoUpdate);
    const int top = list->visualRect(at(QStringLiteral("notes:50"))).top();

    // Twenty rows arrive above, and the rows in view stay where they were.
    list->setRows(group(QStringLiteral("B"), 100, 20) + group(QStringLiteral("A"), 0, 100));
    // Group B brings 23 rows with its heading and spaces, so notes:50 moves from row 52 to row 75.
    // Its place on the screen is the same only if the scroll grew by the height of what came in.
    EXPECT_EQ(list->visualRect(at(QStringLiteral("notes:50"))).top(), top);
    EXPECT_EQ(current(), QStringLiteral("notes:55"));

    // Without the row in view, the list keeps its scroll.
    const int scrolled = list->verticalScrollBar()->value();
    // The same rows as are now shown, less the one at the top of the view that the list would
    // otherwise hold its place by.
    QList<ListRow> fewer = group(QStringLiteral("B"), 100, 20) + group(QStringLiteral("A"), 0, 100);
    fewer.removeIf([](const ListRow &row) { return row.key() == QLatin1String("notes:50"); });
    list->setRows(fewer);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
}

TEST_F(LongListTest, AnUpdateRenewsAWidgetRowInPlaceOrMakesItAnewWhenItCannot)
{
    // A widget row showing `text`, whose renewal sets the text unless told to refuse.
    int made = 0;
    // The optional has three meanings: true renews and keeps the widget, false refuses after
    // setting the text, and no value leaves the row without a renewal at all.
    const auto note = [&made](const QString &text, std::optional<bool> renews) {
        WidgetRow row{QStringLiteral("note"), [&made, text] {
                          ++made;
                          // The cast fixes the lambda's return type as QWidget, which it would
                          // otherwise take from the label.
                          return static_cast<QWidget *>(new QLabel(text));
                      }};
        if (renews)
            row.renew = [text, renews](QWidget &widget) {
                static_cast<QLabel &>(widget).setText(text);
                return *renews;
            };
        return ListRow{row};
    };
    const auto shown = [this] { return qobject_cast<QLabel *>(list->indexWidget(at(QStringLiteral("note")))); };

    list->updateRows(QList<ListRow>{note(QStringLiteral("first"), true)} + group(QStringLiteral("A"), 0, 3));
    ASSERT_EQ(made, 1);
    // A QPointer turns null when its widget is deleted, so it can tell a widget that is gone from
    // one merely hidden.
    const QPointer<QLabel> first = shown();
    list->selectionModel()->setCurrentIndex(at(QStringLiteral("notes:1")), QItemSelectionModel::NoUpdate);

    // The steps build on each other. The first keeps the original label, the second replaces it,
    // and the third replaces the second's.
    const struct {
        const char *text;
        std::optional<bool> renews;
        bool same;
    } cases[] = {
        {"renewed", true, true},
        {"refused", false, false},
        {"without", std::nullopt, false},
    };
    for (const auto &step : cases) {
        const QPointer<QLabel> was = shown();
        // The incoming row's renewal is the one run on the widget already there: in the first step
        // the old label ends up with the new text.
        list->updateRows(QList<ListRow>{note(QString::fromLatin1(step.text), step.renews)} + group(QStringLiteral("A"), 0, 3));
        // A widget given up with deleteLater stays until its deletion event is delivered.
        // Delivering these events here lets the check below see it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(shown(), nullptr) << step.text;
        EXPECT_EQ(shown()->text(), QString::fromLatin1(step.text));
        EXPECT_EQ(shown() == was.data(), step.same) << step.text;
        EXPECT_EQ(was.isNull(), !step.same) << step.text << ": the widget it replaced is gone";
        EXPECT_EQ(current(), QStringLiteral("notes:1")) << step.text;
    }
    // One for the first showing, none for the renewal, and one each for the refusal and the row
    // without a renewal.
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(first.isNull());
}

TEST(RowListModelReplace, RowsTakenInPlaceRepaintOnlyWhereTheyPaintOtherwise)
{
    const auto note = [](const QString &id) { return ItemFactory::item(Source::notes, id, QStringLiteral("Note ") + id); };
    const auto grid = [&](const QString &key, const QStringList &ids, std::optional<QString> picked = std::nullopt) {
        GridRow row{.key = key, .picked = std::move(picked)};
        for (const QString &id : ids)
            row.cells.append(GridCell{note(id)});
        return ListRow{row};
    };
    // The rows are always a heading at 0, grid a at 1, a space at 2, grid b at 3 and an item at 4.
    // The arguments change the pick in row 3, the first cell in row 1 and the size of the space in
    // row 2.
    const auto rows = [&](const QString &picked, const QString &firstCell, int gap) {
        return QList<ListRow>{ListRow{HeadingRow{.label = QStringLiteral("Cards")}}, grid(QStringLiteral("a"), {firstCell, QStringLiteral("2")}),
                              ListRow{SpaceRow{gap}}, grid(QStringLiteral("b"), {QStringLiteral("3")}, picked),
                              ListRow{ItemRow{.item = note(QStringLiteral("4"))}}};
    };
    RowListModel model(false);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rows(QStringLiteral("3"), QStringLiteral("1"), 8));
    // Each step is compared with the rows the step before left, not with the first ones. The last
    // keeps the cell at 9, so row 1 stays still, while the gap in row 2, the pick in row 3 and the
    // item in row 4 adjoin and go out as one range.
    const struct {
        const char *change;
        QList<ListRow> rows;
        QList<std::pair<int, int>> repainted;
    } cases[] = {
        // An item row may word its time otherwise: it always repaints.
        {"nothing", rows(QStringLiteral("3"), QStringLiteral("1"), 8), {{4, 4}}},
        {"a cell", rows(QStringLiteral("3"), QStringLiteral("9"), 8), {{1, 1}, {4, 4}}},
        {"the pick and a gap", rows(QString(), QStringLiteral("9"), 12), {{2, 4}}},
    };
    for (const auto &step : cases) {
        // Rows can be taken in place only where they stand for the same things in the same order,
        // so this is settled before replace is called.
        ASSERT_TRUE(model.standsForSame(step.rows)) << step.change;
        // A new spy for each step counts that step's signals alone.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.replace(step.rows);
        QList<std::pair<int, int>> repainted;
        for (const QList<QVariant> &signal : changed)
            repainted.append({signal.at(0).toModelIndex().row(), signal.at(1).toModelIndex().row()});
        EXPECT_EQ(repainted, step.repainted) << step.change;
    }
}

TEST_F(LongListTest, TheKeyboardStepsOverHeadingsAndOpensAndShowsTheMenuOfItsRow)
{
    // The notes stand at rows 2, 3, 7 and 8. From notes:1 a single Down must therefore pass rows 4
    // to 6, and End must stop at 8, before the closing space at 9.
    list->setRows(group(QStringLiteral("A"), 0, 2) + group(QStringLiteral("B"), 2, 2));
    QTest::keyClick(list.get(), Qt::Key_Home);
    EXPECT_EQ(current(), QStringLiteral("notes:0")) << "past the heading and its space";
    QTest::keyClick(list.get(), Qt::Key_Down);
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("notes:2")) << "past the space and the next heading";
    QTest::keyClick(list.get(), Qt::Key_Up);
    EXPECT_EQ(current(), QStringLiteral("notes:1"));
    QTest::keyClick(list.get(), Qt::Key_End);
    EXPECT_EQ(current(), QStringLiteral("notes:3"));
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("notes:3")) << "nothing below the last row";
    QTest::keyClick(list.get(), Qt::Key_Return);
    // Exactly one entry also shows that moving with the keys ran no row's action.
    EXPECT_EQ(clicked, QStringList{QStringLiteral("notes:3")});

    // A menu asked for by keyboard has no useful pointer position, so the list must go by its
    // current row.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(list.get(), &menu);
    QMenu *shown = list->findChild<QMenu *>();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->actions().isEmpty());
    shown->close();
}
TEST_F(LongListTest, ThePointerComingInOrGoingRepaintsTheRowItIsOnNotTheWholeList)
{
    list->setRows(group(QStringLiteral("A"), 0, 20));
    // Paints still waiting from showing the list and setting its rows are done now, or they would
    // be counted as the pointer's.
    QCoreApplication::processEvents();
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent *>(event)->region();
            // False lets the event go on to the viewport, so watching does not stop the painting.
            return false;
        }
    } painted;
    list->viewport()->installEventFilter(&painted);
    const QRect row = list->visualRect(at(QStringLiteral("notes:2")));
    const QPointF on = QPointF(row.center());
    // The point (-1, -1) lies outside the viewport and stands for where the pointer comes from or
    // goes to.
    const struct {
        QEvent::Type type;
        QPointF at;
        QPointF from;
    } moves[] = {{QEvent::HoverEnter, on, QPointF(-1, -1)}, {QEvent::HoverLeave, QPointF(-1, -1), on}};
    for (const auto &[type, to, from] : moves) {
        painted.region = QRegion();
        QHoverEvent hover(type, to, list->viewport()->mapToGlobal(to), from);
        QCoreApplication::sendEvent(list->viewport(), &hover);
        // Repaints are requested by the hover and carried out later, so the events have to run
        // before the region is read.
        QCoreApplication::processEvents();
        // Uniting the painted area with the row gives the row back only if nothing outside it was
        // painted. That holds for no painting as well, which is why the next check asks that the
        // row was touched.
        EXPECT_EQ(painted.region.boundingRect().united(row), row) << "only the row: " << int(type);
        EXPECT_TRUE(painted.region.intersects(row)) << "its light comes or goes: " << int(type);
    }
}

} // namespace QUILLORY_UNITY_ID
