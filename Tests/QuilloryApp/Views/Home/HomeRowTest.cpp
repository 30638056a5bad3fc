// Home's one row: the row time every card words its items' dates with, and the painted row in a
// shown window, worked with the pointer and the keyboard: hover, the clear button, click, menu,
// no drag, and what a screen reader hears.
#include "RowCardFixture.h"

#include "Model/DisplayTime.h"
#include "Model/Dragging.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/HomeRowPainter.h"
#include "Views/Rows/ItemList.h"
#include "Views/Rows/RowParts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace QUILLORY_UNITY_ID {

using RowCardFixture::utc;

namespace {

// Drives real Home rows through a real list: a test calls start({}), builds rows with rows(), puts
// them in a window with show(), then sends mouse and key events to that window. The rows'
// callbacks write their ids into clicked and cleared, so a test reads the outcome from those
// lists, from grabbed pixels or from the open menu. Geometry comes from the list and
// HomeRowPainter, so points follow the painted layout.
class HomeRowTest : public RowCardFixture::Test {
protected:
    void TearDown() override
    {
        // The window goes before the base teardown, because its list was built from parts of the
        // fixture's model. The shared drag item is emptied too, so no drag carries over into the
        // next test.
        Dragging::item().reset();
        window.reset();
        RowCardFixture::Test::TearDown();
    }

    // A window with a line field above a card's list of the rows.
    void show(const QList<HomeRow> &rows)
    {
        // The window is the parent of the field and the list, so resetting it deletes both; field
        // and list are plain pointers that hold only from here until that reset.
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        field = new QLineEdit(window.get());
        list = new ItemList(ModelParts::rows(*model), window.get());
        layout->addWidget(field);
        layout->addWidget(list);
        layout->addStretch(1);
        QList<ListRow> listed;
        for (const HomeRow &row : rows)
            listed.append(ListRow{row});
        list->setRows(listed);
        window->resize(360, 400);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // Focus starts in the field, so that one Tab moves into the list and the keyboard tests
        // begin from a known place.
        field->setFocus();
        QCoreApplication::processEvents();
    }

    QRect rectOf(const QString &id) const { return list->visualRect(list->rowModel().index(list->rowModel().find(id))); }
    // List rectangles are in viewport coordinates, while the mouse events go to the window handle,
    // so each point is mapped here first. Without a given point it takes the middle of the row.
    QPoint inWindow(const QString &id, std::optional<QPoint> at = std::nullopt) const
    {
        return list->viewport()->mapTo(window.get(), at.value_or(rectOf(id).center()));
    }
    QPoint clearPoint(const QString &id) const { return inWindow(id, HomeRowPainter::clearRect(rectOf(id)).center()); }
    QImage clearArea(const QString &id) const
    {
        // Pending hover and paint events run first, so the grab shows the row as it stands after
        // the last pointer move.
        QCoreApplication::processEvents();
        const QImage shot = list->viewport()->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const QRect area = HomeRowPainter::clearRect(rectOf(id));
        // The grabbed image counts device pixels and the rectangle counts points. At a ratio of 2,
        // a 20 by 20 area at (300, 10) is cut out as 40 by 40 at (600, 20).
        return shot.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    }
    void pointAt(const QPoint &at) { QTest::mouseMove(window->windowHandle(), at); }
    void key(Qt::Key pressed) { QTest::keyClick(window->windowHandle(), pressed); }
    // Gives the key of the row the keyboard is on, or an empty string when the list has no current
    // row.
    QString current() const { return list->currentIndex().isValid() ? list->rows()[list->currentIndex().row()].key() : QString(); }

    static QMenu *openMenu()
    {
        // The menu may open only after further events, so this waits for a popup that is a QMenu
        // and gives null if none comes; callers assert on that before using it.
        if (!TestLoop::until([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }))
            return nullptr;
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    static QAction *entry(QMenu &menu, const QString &text)
    {
        // Matches the whole text exactly; null means the menu has no such entry, which one test
        // expects.
        for (QAction *action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // A mail row and an alert row, alike but for the alert's clear, and a row without an item.
    struct Rows {
        HomeRow plain, alert, bare;
    };
    Rows rows()
    {
        HomeRow plain{QStringLiteral("plain"), QStringLiteral("Lunch?"), QStringLiteral("Ana Ruiz"), false, QStringLiteral("9:00 AM"), false, false,
                      ItemFactory::item(Source::mail, QStringLiteral("m"), QStringLiteral("Lunch?")), {}, [this] { clicked.append(QStringLiteral("plain")); },
                      HomeRow::Icon{bundleID(Source::mail)}};
        // Copying the plain row keeps title, sub, time and icon equal, so a difference between the
        // two painted rows can only come from the clear. The copied action would still report
        // "plain", which is why it is replaced along with the id and the item.
        HomeRow alert = plain;
        alert.id = QStringLiteral("alert");
        alert.item = ItemFactory::item(Source::mail, QStringLiteral("n"), QStringLiteral("Lunch?"));
        alert.action = [this] { clicked.append(QStringLiteral("alert")); };
        alert.clear = [this] { cleared.append(QStringLiteral("alert")); };
        HomeRow bare{QStringLiteral("bare"), QString(), QString(), false, QString(), false, false, std::nullopt, {},
                     [this] { clicked.append(QStringLiteral("bare")); }, HomeRow::Ring{}};
        return {plain, alert, bare};
    }

    std::unique_ptr<QWidget> window;
    QLineEdit *field = nullptr;
    ItemList *list = nullptr;
    // Both lists keep ids in the order the callbacks ran, so comparisons check order and repeats
    // as well as presence.
    QStringList clicked;
    QStringList cleared;
};

} // namespace

TEST_F(HomeRowTest, RowTimeWordsTheItemsFirstDate)
{
    // The cases put today at March 12. They fix the order modified, then start, then due: modified
    // on the 11th beats start on the 13th and gives "Yesterday", and start on the 13th beats due
    // on the 12th and gives "Tomorrow". One minute separates 23:59 on the 11th, a day word, from
    // 0:00 on the 12th, a clock time.
    const struct {
        const char *what;
        std::optional<Date> modified, start, due;
        const char *time;
    } cases[] = {
        {"later today: the time, not the day word", utc(3, 12, 14, 5), std::nullopt, std::nullopt, "2:05 PM"},
        {"earlier today", utc(3, 12, 0, 0), std::nullopt, std::nullopt, "12:00 AM"},
        {"yesterday", utc(3, 11, 23, 59), std::nullopt, std::nullopt, "Yesterday"},
        {"modified before start", utc(3, 11, 8), utc(3, 13, 9), std::nullopt, "Yesterday"},
        {"start without modified", std::nullopt, utc(3, 13, 9), utc(3, 12, 9), "Tomorrow"},
        {"due alone", std::nullopt, std::nullopt, utc(3, 15, 9), "Saturday"},
        {"far off", std::nullopt, std::nullopt, utc(4, 2, 9), "Apr 2"},
        {"no date", std::nullopt, std::nullopt, std::nullopt, ""},
    };
    // The model is used only after start, here for the current time and in the other tests for the
    // list's parts.
    start({});
    for (const auto &c : cases) {
        Item item = ItemFactory::item(Source::mail, QStringLiteral("m"), QStringLiteral("Hello"));
        item.modified = c.modified;
        item.start = c.start;
        item.due = c.due;
        EXPECT_EQ(HomeRow::time(item, model->time().now()), QString::fromUtf8(c.time)) << c.what;
    }
}

TEST_F(HomeRowTest, TheClearButtonTakesTheTrailsPlaceUnderThePointerOnlyWhereTheRowClears)
{
    start({});
    const Rows made = rows();
    show({made.plain, made.alert, made.bare});
    const QString plain = QStringLiteral("plain");
    const QString alert = QStringLiteral("alert");

    // Resting the pointer on the field leaves no row hovered for the first comparison.
    pointAt(field->mapTo(window.get(), field->rect().center()));
    EXPECT_EQ(clearArea(alert), clearArea(plain)) << "away from the pointer both rows show their trail alike";
    // The comma runs the pointer move before the grab. Both rows are grabbed while hovered, so a
    // hover background shared by both cannot account for the difference checked below.
    const QImage plainLit = (pointAt(clearPoint(plain)), clearArea(plain));
    const QImage alertLit = (pointAt(clearPoint(alert)), clearArea(alert));
    EXPECT_NE(alertLit, plainLit) << "under the pointer the alert row's clear button stands where the trail was";
    // The help lookup takes a row number and a viewport point, so the window point is mapped back.
    EXPECT_EQ(list->help(list->rowModel().find(alert), list->viewport()->mapFrom(window.get(), clearPoint(alert))), QStringLiteral("Clear"));
    EXPECT_EQ(list->help(list->rowModel().find(plain), list->viewport()->mapFrom(window.get(), clearPoint(plain))), QString());

    // A click on the button clears and opens nothing; elsewhere on the row, and on a row without
    // an item, the click runs the row's action.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, clearPoint(alert));
    EXPECT_EQ(cleared, QStringList{alert});
    EXPECT_TRUE(clicked.isEmpty());
    // This is the same spot that cleared the alert row; on a row without a clear it is an ordinary
    // part of the row and runs the action.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, clearPoint(plain));
    // A point 40 in and 10 down from the row's top left lies at the leading end, away from the
    // clear button.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow(alert, rectOf(alert).topLeft() + QPoint(40, 10)));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow(QStringLiteral("bare")));
    EXPECT_EQ(clicked, (QStringList{plain, alert, QStringLiteral("bare")}));
    EXPECT_EQ(cleared, QStringList{alert});

    // Home rows never drag, and a press moved past the drag distance is no click either.
    clicked.clear();
    const QPoint from = inWindow(plain);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, from);
    // Two pixels beyond the drag distance puts the move past the threshold: with a distance of 10
    // the pointer travels 12.
    QTest::mouseMove(window->windowHandle(), from + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, from + QPoint(0, QApplication::startDragDistance() + 2));
    EXPECT_FALSE(Dragging::item().has_value());
    EXPECT_EQ(list->dragData(list->rowModel().find(plain)), nullptr);
}

TEST_F(HomeRowTest, TheMenuIsTheItemsWithTheRowsClearFromThePointerAndTheKeyboard)
{
    start({});
    const Rows made = rows();
    // The order matters to the keys below: Down goes from bare to alert, and a second Down goes on
    // to plain.
    show({made.bare, made.alert, made.plain});

    // Tab reaches the rows from the field before them, the first row first, even one without an
    // item; the menu key opens the keyboard's row's menu, whose clear entry clears.
    key(Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(current(), QStringLiteral("bare"));
    key(Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("alert"));
    // The menu key, as the window hands it to the focus.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), list->mapToGlobal(QPoint()));
    // A keyboard menu event carries no useful position, here an empty point, so the menu has to
    // come from the current row, alert.
    QApplication::sendEvent(list, &menuKey);
    QMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QAction *clear = entry(*menu, QStringLiteral("Clear"));
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    // An open popup would take the key presses that follow, and would also spoil the later check
    // that no popup is active.
    menu->close();
    EXPECT_EQ(cleared, QStringList{QStringLiteral("alert")});

    // Return and Space run the keyboard's row.
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    // Alert was still current after its menu closed, so Return ran it; Down then moved to plain,
    // which Space ran.
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("alert"), QStringLiteral("plain")}));

    // From the pointer: no item, no menu; an item's row has the item's menu.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, inWindow(QStringLiteral("bare")));
    // Events are run once here instead of waiting in openMenu, since the expected result is that
    // nothing opens.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, inWindow(QStringLiteral("plain")));
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(entry(*menu, QStringLiteral("Clear")), nullptr) << "a row that does not clear has no clear entry";
    menu->close();
}

TEST_F(HomeRowTest, AScreenReaderHearsWhatTheRowShows)
{
    start({});
    Rows made = rows();
    // The plain row is made strong and its item unread, while bare gets only a sub, so the two
    // names cover a full row and a nearly empty one.
    made.plain.strong = true;
    made.plain.item->unread = true;
    made.bare.sub = QStringLiteral("Due today");
    show({made.plain, made.bare});

    QStringList names;
    for (const AccessibleTree::Row &row : AccessibleTree::walk(*list)) {
        // The walk returns the list's accessible nodes with their roles; only the list items are
        // rows, and each must be both interactive and reachable.
        if (row.role == QStringLiteral("ListItem")) {
            names.append(row.name);
            EXPECT_TRUE(row.interactive && row.reachable) << row.name.toStdString();
        }
    }
    // Parts are heard in reading order, joined by commas, and empty ones are left out: bare has no
    // time, so none is spoken, while its empty title is heard as "Untitled".
    EXPECT_EQ(names, (QStringList{QStringLiteral("Mail, Lunch?, Ana Ruiz, 9:00 AM, unread"), QStringLiteral("Untitled, Due today")}));
}

TEST_F(HomeRowTest, PersonDotShowsTheUnreadDotAtTheAvatarsCorner)
{
    start({});
    // Paints a single row into an image without showing a window and returns one pixel, so the two
    // calls differ only in the unread flag.
    const auto corner = [this](bool unread) {
        HomeRow shown{QStringLiteral("x"), QStringLiteral("Ana"), QString(), false, QString(), false, unread, std::nullopt, {}, {},
                      HomeRow::PersonDot{QStringLiteral("Ana Ruiz"), unread}};
        ItemList rows(ModelParts::rows(*model));
        rows.setRows({ListRow{shown}});
        // The row height can be fractional, so it is rounded up to keep the whole row inside the
        // image.
        rows.resize(320, int(std::ceil(HomeRowPainter::rowHeight())));
        QImage drawn(rows.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is filled before the list paints over it.
        drawn.fill(Qt::white);
        rows.render(&drawn);
        // The dot's middle: 3 left of and 1 above the 22-point circle, centred in the lead's frame.
        return drawn.pixelColor(16, int(rows.height() / 2.0 - 11 - 1 + 3.5));
    };
    EXPECT_EQ(corner(true), QColor(0x0A, 0x84, 0xFF));
    // The same pixel without the dot must have another color, which shows that the match above
    // comes from the dot.
    EXPECT_NE(corner(false), QColor(0x0A, 0x84, 0xFF));
    EXPECT_LE(HomeRowPainter::rowHeight(), 52);
    EXPECT_GE(HomeRowPainter::rowHeight(), 38) << "the lead's frame and the insets at least";
}

} // namespace QUILLORY_UNITY_ID
