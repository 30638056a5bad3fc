// A row list as a screen reader finds it, in a shown window: each row named by what it draws,
// headings as headings, space as nothing, widgets as themselves, the keyboard's row as the focus,
// and a row's press and menu run from the reader.
#include "Model/WriteBacks.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/RowListView.h"
#include "Views/Rows/RowParts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// The list belongs to the window as its child, so the bare pointer is never deleted here. The
// window is declared after the model and is destroyed first, taking the list along while the model
// still exists.
class RowAccessibleTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        // The clock is fixed before the model is made, so words that depend on the time, such as
        // overdue, come out the same at each run.
        clock.set(now);
        model = make();
        auto *layout = new QVBoxLayout(&window);
        list = new RowListView(ModelParts::rows(*model), model->actions(), false, &window);
        layout->addWidget(list);
        window.resize(500, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Qt keeps one interface for an object and owns it, so callers must not delete the result.
    QAccessibleInterface *listInterface() const { return QAccessible::queryAccessibleInterface(list); }
    // The element of the row standing for `key`, found where it shows.
    QAccessibleInterface *element(const QString &key) const
    {
        // childAt takes a point on the screen, so the row has to be scrolled into view for its
        // centre to find it.
        const QPoint centre = rectOf(key).center();
        return listInterface()->childAt(centre.x(), centre.y());
    }
    // visualRect is relative to the viewport, so the corner is mapped to the screen. The size
    // needs no change.
    QRect rectOf(const QString &key) const
    {
        const QRect rect = list->visualRect(list->rowModel().index(list->rowModel().find(key)));
        return QRect(list->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    // A row without an element gives a text that matches no expected name, so the test fails with
    // a message and does not crash on a null interface.
    QString name(const QString &key) const
    {
        QAccessibleInterface *found = element(key);
        return found ? found->text(QAccessible::Name) : QStringLiteral("(no element)");
    }

    const Date now = Date{800000000};
    std::unique_ptr<AppModel> model;
    QWidget window;
    RowListView *list = nullptr;
};

} // namespace

TEST_F(RowAccessibleTest, EachRowIsNamedByWhatItsPainterDraws)
{
    Item unread = ItemFactory::item(Source::notes, QStringLiteral("n"), QStringLiteral("Shelf sizes"));
    unread.unread = true;
    unread.container = QStringLiteral("Home");
    // With no snippet, the second line is left to the container, which is why "Home" is expected
    // in the name.
    unread.snippet.clear();
    Item read = ItemFactory::item(Source::notes, QStringLiteral("r"), QStringLiteral("Old list"));
    Item event = ModelFixture::event(QStringLiteral("Standup"), now.adding(3600));
    event.snippet = QStringLiteral("Room 4");
    // Two days before the fixed time, and the next one two days after it. Both reminders have a
    // due date, so only its side of now can bring in the word.
    const Item late = reminder(QStringLiteral("Pay rent"), now.adding(-2 * 86400));
    const Item soon = reminder(QStringLiteral("Water plants"), now.adding(2 * 86400));
    const Item dana = ItemFactory::item(Source::contacts, QStringLiteral("p"), QStringLiteral("Dana Lee"));
    const EventRow eventRow = EventRow::of(event, EventRow::peopleOf(model->items(), {event}), false, false, false);
    list->setRows({ListRow{ItemRow{unread, std::nullopt, QStringLiteral("9:41 AM")}}, ListRow{ItemRow{read}}, ListRow{eventRow},
                   ListRow{ReminderRow{late, true, false}}, ListRow{ReminderRow{soon, true, false}},
                   ListRow{PersonRow{dana, QStringLiteral("2 items")}}});

    // App, title, second line, trail and the unread dot's word; none of it for a read note.
    EXPECT_EQ(name(unread.id), QStringLiteral("Notes, Shelf sizes, Home, 9:41 AM, unread"));
    EXPECT_FALSE(name(read.id).contains(QStringLiteral("unread"))) << name(read.id).toStdString();
    // The time column's word, the title and the place below it.
    const QString said = name(event.id);
    // The expected wording is asked of the same row for the same moment, so the test does not
    // depend on how a time is written.
    EXPECT_TRUE(said.startsWith(eventRow.timeFirst(now) + QStringLiteral(", "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Standup")) && said.contains(QStringLiteral("Room 4"))) << said.toStdString();
    // The due wording that shows red says it is overdue; one still to come does not.
    const QString lateSaid = name(late.id);
    EXPECT_TRUE(lateSaid.startsWith(QStringLiteral("Pay rent, ")) && lateSaid.endsWith(QStringLiteral(", overdue"))) << lateSaid.toStdString();
    EXPECT_FALSE(name(soon.id).contains(QStringLiteral("overdue"))) << name(soon.id).toStdString();
    EXPECT_TRUE(name(dana.id).startsWith(QStringLiteral("Dana Lee, ")) && name(dana.id).endsWith(QStringLiteral(", 2 items")))
        << name(dana.id).toStdString();
}

TEST_F(RowAccessibleTest, HeadingsAreHeadingsSpaceIsNothingAndWidgetsAreThemselves)
{
    const Item note = ItemFactory::item(Source::notes, QStringLiteral("n"), QStringLiteral("Shelf sizes"));
    list->setRows({ListRow{HeadingRow{.style = HeadingRow::Style::app, .label = QStringLiteral("Notes"), .count = 1}}, ListRow{SpaceRow{12}},
                   ListRow{ItemRow{note}}, ListRow{SpaceRow{12}},
                   ListRow{WidgetRow{QStringLiteral("more"), [] { return new QPushButton(QStringLiteral("Show all")); }}}});
    // The button comes from a widget row, and the pending events run here so that it is in place
    // before the walk.
    spin();

    const QList<AccessibleTree::Row> walked = AccessibleTree::walk(*list);
    QStringList seen;
    // The walk begins with the list itself, which is skipped. A star marks the elements that can
    // be operated, so the heading is expected without one.
    for (const AccessibleTree::Row &row : walked.mid(1))
        seen << row.role + QLatin1Char(' ') + row.name + (row.interactive ? QStringLiteral(" *") : QString());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Heading Notes, 1"), QStringLiteral("ListItem Notes, Shelf sizes *"),
                                 QStringLiteral("Button Show all *")}));
    const AccessibleTree::Summary summary = AccessibleTree::summary(walked);
    EXPECT_TRUE(summary.unnamed.isEmpty() && summary.unreachable.isEmpty()) << summary.text().toStdString();
    // Qt's own list tells an element by its place among its parent's children: each element's
    // place is where its parent finds it.
    QAccessibleInterface *view = listInterface();
    // Five rows give three elements, as the two spaces have none. An element's place is thus not
    // its row number: the note is row 2 but child 1, and the button row 4 but child 2.
    ASSERT_EQ(view->childCount(), 3);
    for (int at = 0; at < view->childCount(); ++at)
        EXPECT_EQ(view->indexOfChild(view->child(at)), at);
    EXPECT_EQ(view->child(0)->role(), QAccessible::Heading);
    // A null interface tells the reader that the heading offers nothing to press.
    EXPECT_EQ(view->child(0)->actionInterface(), nullptr);
}

TEST_F(RowAccessibleTest, TheKeyboardsRowIsTheFocusAndAReaderPressesRowsAndOpensTheirMenus)
{
    QStringList pressed;
    QList<ListRow> rows;
    QStringList ids;
    for (const QString &title : {QStringLiteral("One"), QStringLiteral("Two")}) {
        const Item item = ItemFactory::item(Source::notes, title, title);
        ids << item.id;
        rows.append(ListRow{ItemRow{item, std::nullopt, std::nullopt, false, [&pressed, title] { pressed << title; }}});
    }
    list->setRows(rows);
    // A widget has the keyboard focus only while its window is active, so the window is activated
    // first.
    window.activateWindow();
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    // The focus states below mean nothing unless the list really has the focus, so the test stops
    // here if it does not.
    ASSERT_TRUE(list->hasFocus());

    QAccessibleInterface *two = element(ids[1]);
    ASSERT_NE(two, nullptr);
    // Comparing pointers works because the list hands out the same element for a row, whether it
    // is asked by place or by focus.
    EXPECT_EQ(listInterface()->focusChild(), two);
    EXPECT_TRUE(two->state().focused);
    EXPECT_FALSE(element(ids[0])->state().focused);

    QAccessibleActionInterface *actions = two->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // The reader's press must end in the same action a click on the row would run, and run it
    // once.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, QStringList{QStringLiteral("Two")});

    actions->doAction(QAccessibleActionInterface::showMenuAction());
    // The menu may open only after the request has returned, so the test waits for it to become
    // the active popup.
    EXPECT_TRUE(until([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }));
    // Asked again because the wait may have run out, in which case there is no menu to close.
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
}

} // namespace QUILLORY_UNITY_ID
