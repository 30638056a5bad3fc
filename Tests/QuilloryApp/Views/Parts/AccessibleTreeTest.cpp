// The accessible-tree walker the page tests dump, on a small shown window: the roles and names it
// reports, what it counts as operable and reached by Tab, and what it leaves out as not shown.
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/Operable.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// A small window holds one widget for each rule the accessibility walker has to follow: named and
// unnamed, hidden, disabled, read-only, outside the Tab order, and scrolled out of view. The tests
// walk this window and compare the rows, then the summary drawn from them, then the check that
// page tests use to fail on bad elements. The number of list rows in view depends on the style's
// row height, so it is measured and not written down. The window and its widgets are built anew
// for each test.
class AccessibleTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setWindowTitle(QStringLiteral("Form"));
        // The layout hands each added widget to the window as its parent. The window is a member
        // of the fixture, so it deletes them all when it goes.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QPushButton(QStringLiteral("Save")));
        // This button has neither text nor an accessible name, which makes it the single unnamed
        // element.
        layout->addWidget(new QPushButton);
        auto *hidden = new QPushButton(QStringLiteral("Hidden"));
        layout->addWidget(hidden);
        // The button inside is never hidden itself, only its box is. The walker therefore has to
        // respect a hidden parent too.
        auto *box = new QWidget;
        (new QVBoxLayout(box))->addWidget(new QPushButton(QStringLiteral("Inside a hidden box")));
        layout->addWidget(box);
        auto *close = new QToolButton;
        close->setText(QStringLiteral("Close"));
        // The button can still be clicked, but Tab passes it by, so it is operable and not
        // reachable.
        close->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(close);
        auto *off = new QPushButton(QStringLiteral("Off"));
        off->setEnabled(false);
        layout->addWidget(off);
        auto *search = new QLineEdit;
        search->setAccessibleName(QStringLiteral("Search"));
        layout->addWidget(search);
        auto *shown = new QLineEdit(QStringLiteral("read only"));
        shown->setAccessibleName(QStringLiteral("Shown"));
        // A read-only field still takes the focus but can't be edited, the reverse of Close:
        // reachable and not operable.
        shown->setReadOnly(true);
        layout->addWidget(shown);
        layout->addWidget(new QLabel(QStringLiteral("Note")));
        list = new QListWidget;
        // 200 rows are far more than fit into a height of 100, so most of them lie outside the
        // view.
        for (int row = 1; row <= 200; ++row)
            list->addItem(QStringLiteral("Row %1").arg(row));
        // A spacer between rows: shown, but nothing to operate.
        list->item(1)->setText(QStringLiteral("Gap"));
        // Without flags the row can't be selected or enabled. It sits at index 1, right below "Row
        // 1".
        list->item(1)->setFlags(Qt::NoItemFlags);
        list->setFixedHeight(100);
        layout->addWidget(list);
        auto *tabs = new QTabBar;
        tabs->addTab(QStringLiteral("Day"));
        tabs->addTab(QStringLiteral("Week"));
        layout->addWidget(tabs);
        window.resize(300, 600);
        window.show();
        // Rows and positions are only meaningful once the window is really shown. A failure here
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Both are hidden after the window was shown, so they are widgets that were visible once.
        hidden->hide();
        box->hide();
    }

    // The list's rows a reader sees: those that meet the list's frame.
    int rowsInView() const
    {
        int shown = 0;
        // visualItemRect is relative to the viewport, so it is moved by the viewport's position
        // before it is compared with the list's own frame. A row that is only partly cut off still
        // counts.
        for (int row = 0; row < list->count(); ++row)
            shown += list->visualItemRect(list->item(row)).translated(list->viewport()->pos()).intersects(list->rect()) ? 1 : 0;
        return shown;
    }

    QWidget window;
    QListWidget *list = nullptr;
};

TEST_F(AccessibleTreeTest, ReportsRolesNamesWhatOperatesAndWhatTabReaches)
{
    const QList<AccessibleTree::Row> rows = AccessibleTree::walk(window);
    // Returns the first row with this role and name, or null. The pointer leads into rows, which
    // must stay alive and unchanged while it is used.
    const auto find = [&](const QString &role, const QString &name) -> const AccessibleTree::Row * {
        const auto found = std::find_if(rows.cbegin(), rows.cend(), [&](const AccessibleTree::Row &row) { return row.role == role && row.name == name; });
        return found == rows.cend() ? nullptr : &*found;
    };
    struct Case {
        const char *role;
        const char *name;
        bool listed;
        bool interactive;
        bool reachable;
    };
    // The last two columns matter only when the element is listed. "Gap" is not operable but
    // counts as reached, like the other rows in view of a list that Tab gets to.
    const Case cases[] = {
        {"Button", "Save", true, true, true},
        {"Button", "", true, true, true},
        {"Button", "Hidden", false, false, false},
        {"Button", "Inside a hidden box", false, false, false},
        {"Button", "Close", true, true, false},
        {"Button", "Off", true, false, false},
        {"EditableText", "Search", true, true, true},
        {"EditableText", "Shown", true, false, true},
        {"StaticText", "Note", true, false, false},
        {"ListItem", "Row 1", true, true, true},
        {"ListItem", "Gap", true, false, true},
        {"ListItem", "Row 200", false, false, false},
        {"PageTab", "Week", true, true, true},
    };
    for (const Case &one : cases) {
        const AccessibleTree::Row *row = find(QString::fromLatin1(one.role), QString::fromLatin1(one.name));
        // Presence and absence are checked by the same line: "Hidden" must give no row, "Save"
        // must give one.
        ASSERT_EQ(row != nullptr, one.listed) << one.role << " " << one.name;
        // An element that is rightly absent has nothing more to compare.
        if (!row)
            continue;
        EXPECT_EQ(row->interactive, one.interactive) << one.role << " " << one.name;
        EXPECT_EQ(row->reachable, one.reachable) << one.role << " " << one.name;
    }
    const AccessibleTree::Row *first = find(QStringLiteral("ListItem"), QStringLiteral("Row 1"));
    const AccessibleTree::Row *view = find(QStringLiteral("List"), QString());
    ASSERT_TRUE(first && view);
    // The rows hang directly below the list. They aren't widgets, so the widget reported for them
    // is the list that draws them.
    EXPECT_EQ(first->depth, view->depth + 1);
    EXPECT_EQ(first->widget, QStringLiteral("QListWidget"));
    // The walk begins with the window itself, at depth 0 and named by its title.
    EXPECT_EQ(rows.first().depth, 0);
    EXPECT_EQ(rows.first().name, QStringLiteral("Form"));
}

TEST_F(AccessibleTreeTest, TheSummaryCountsNamedAndReachedAndPointsAtTheUnnamed)
{
    // Save, the bare button, Close, Search, both tabs and the rows in view but the gap.
    const int interactive = 5 + rowsInView();
    // The counts below hold only if the list shows some rows and hides others, so that is settled
    // first.
    ASSERT_GT(rowsInView(), 0);
    ASSERT_LT(rowsInView(), 200);
    const AccessibleTree::Summary summary = AccessibleTree::summary(AccessibleTree::walk(window));
    // Six elements besides the rows, less the one gap, leave 5 to add. With 6 rows in view that is
    // 11: the six, and five rows that operate.
    EXPECT_EQ(summary.interactive, interactive) << qPrintable(summary.text());
    // One is missing from each total, but not the same one: the bare button has no name, and Close
    // isn't reached by Tab.
    EXPECT_EQ(summary.named, interactive - 1);
    EXPECT_EQ(summary.reachable, interactive - 1);
    // An entry gives the role, the widget class and the container, and adds the element's own name
    // only if it has one.
    EXPECT_EQ(summary.unnamed, QStringList{QStringLiteral("Button (QPushButton) in Client \u201cForm\u201d")});
    EXPECT_EQ(summary.unreachable, QStringList{QStringLiteral("Button (QToolButton) in Client \u201cForm\u201d: \u201cClose\u201d")});

    // The dump written for page tests has to carry the same figures, with the unnamed elements as
    // an array.
    const QJsonObject dumped = AccessibleTree::dump(window)[QStringLiteral("summary")].toObject();
    EXPECT_EQ(dumped[QStringLiteral("named")].toInt(), interactive - 1);
    EXPECT_EQ(dumped[QStringLiteral("unnamed")].toArray().size(), 1);
}

// The failures `check` reports, kept from the running test.
template <typename Check>
QStringList failuresOf(Check check)
{
    ::testing::TestPartResultArray results;
    {
        // While this object lives, failures on this thread go into results and not to the running
        // test. The inner block ends its life before the results are read, so later failures are
        // reported as usual.
        const ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                                   &results);
        check();
    }
    QStringList failures;
    for (int index = 0; index < results.size(); ++index)
        failures << QString::fromUtf8(results.GetTestPartResult(index).message());
    return failures;
}

TEST_F(AccessibleTreeTest, TheOperableCheckFailsOnAnUnnamedOrUnreachedElementAndOnAnEmptyWalk)
{
    const QStringList failures = failuresOf([&] { expectOperable(window); });
    // Both faults arrive in one failure, so the unnamed and the unreached element are looked for
    // in the same message.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("Button (QPushButton) in Client \u201cForm\u201d"))) << qPrintable(failures.first());
    EXPECT_TRUE(failures.first().contains(QStringLiteral("\u201cClose\u201d"))) << qPrintable(failures.first());

    // Name the bare button and let Tab reach Close: nothing is left to report.
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        // Only buttons without text get a name. "Close" keeps its own and is changed by the focus
        // policy alone.
        if (button->text().isEmpty())
            button->setAccessibleName(QStringLiteral("Send"));
        // Strong focus takes both Tab and clicks, which brings Close into the Tab order.
        button->setFocusPolicy(Qt::StrongFocus);
    }
    EXPECT_EQ(failuresOf([&] { expectOperable(window); }), QStringList());

    // A hidden window gives the walk nothing to list. That must count as a failure, or a page that
    // never appeared would pass.
    window.hide();
    EXPECT_EQ(failuresOf([&] { expectOperable(window); }).size(), 1);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
