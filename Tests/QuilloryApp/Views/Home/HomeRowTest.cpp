// Home's one row: the row time every card words its items' dates with, and the painted row's
// hover, clear button, click and menu.
#include "RowCardFixture.h"

#include "Views/Home/HomeRowView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

using RowCardFixture::utc;

namespace {

class HomeRowTest : public RowCardFixture::Test {
protected:
    static void hover(QWidget &row, bool on)
    {
        if (on) {
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QApplication::sendEvent(&row, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&row, &leave);
        }
    }

    static void click(QWidget &row, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at(row.width() / 2.0, row.height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, row.mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(&row, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, row.mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&row, &release);
    }
};

} // namespace

TEST_F(HomeRowTest, RowTimeWordsTheItemsFirstDate)
{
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
    start({});
    for (const auto &c : cases) {
        Item item = ItemFactory::item(Source::mail, QStringLiteral("m"), QStringLiteral("Hello"));
        item.modified = c.modified;
        item.start = c.start;
        item.due = c.due;
        EXPECT_EQ(HomeRow::time(item, model->now()), QString::fromUtf8(c.time)) << c.what;
    }
}

TEST_F(HomeRowTest, HoverSwapsTheTrailForTheClearButtonOnlyWhereItClears)
{
    start({});
    int cleared = 0;
    int opened = 0;
    const Item item = ItemFactory::item(Source::mail, QStringLiteral("m"), QString());
    HomeRow plain{QStringLiteral("a"), QString(), QString(), false, QStringLiteral("9:00 AM"), false, false, item, {}, [&] { ++opened; }, HomeRow::Icon{QStringLiteral("com.apple.mail")}};
    HomeRowView row(*model, plain);
    row.resize(320, row.sizeHint().height());
    row.show();
    EXPECT_EQ(row.row().shownTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(row.clearButton(), nullptr);
    hover(row, true);
    EXPECT_TRUE(row.hovered());
    EXPECT_EQ(row.clearButton(), nullptr) << "hovering a row without a clear only lights it";
    click(row);
    EXPECT_EQ(opened, 1);
    click(row, Qt::RightButton);
    EXPECT_EQ(opened, 1) << "only the primary button runs the action";

    HomeRow clearing = plain;
    clearing.clear = [&] { ++cleared; };
    HomeRowView alert(*model, clearing);
    alert.resize(320, alert.sizeHint().height());
    alert.show();
    ASSERT_NE(alert.clearButton(), nullptr);
    EXPECT_FALSE(alert.clearButton()->isVisible());
    hover(alert, true);
    EXPECT_TRUE(alert.clearButton()->isVisible());
    EXPECT_EQ(alert.clearButton()->toolTip(), QStringLiteral("Clear"));
    EXPECT_GT(alert.clearButton()->x(), alert.width() / 2) << "where the trail stood";
    alert.clearButton()->click();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(opened, 1) << "clearing does not open";
    hover(alert, false);
    EXPECT_FALSE(alert.clearButton()->isVisible());

    alert.setRow(plain);
    EXPECT_EQ(alert.clearButton(), nullptr) << "a row shown in place loses the clear it no longer has";
}

TEST_F(HomeRowTest, TheMenuIsTheItemsWithTheRowsClear)
{
    start({});
    int cleared = 0;
    HomeRow bare{QStringLiteral("x"), QStringLiteral("No item"), QString(), false, QString(), false, false, std::nullopt, {}, [] {}, HomeRow::Ring{}};
    HomeRowView lone(*model, bare);
    lone.resize(320, lone.sizeHint().height());
    lone.show();
    QContextMenuEvent ask(QContextMenuEvent::Mouse, QPoint(20, 10), lone.mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(&lone, &ask);
    EXPECT_EQ(lone.findChild<QMenu *>(), nullptr) << "no item, no menu";

    HomeRow alert = bare;
    alert.item = ItemFactory::item(Source::mail, QStringLiteral("m"), QStringLiteral("Lunch?"));
    alert.clear = [&] { ++cleared; };
    HomeRowView row(*model, alert);
    row.resize(320, row.sizeHint().height());
    row.show();
    QApplication::sendEvent(&row, &ask);
    auto *menu = row.findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QAction *clear = nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry->text() == QStringLiteral("Clear"))
            clear = entry;
    }
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    EXPECT_EQ(cleared, 1);
    menu->close();
}

TEST_F(HomeRowTest, PersonDotShowsTheUnreadDotAtTheAvatarsCorner)
{
    start({});
    const auto corner = [this](bool unread) {
        HomeRow shown{QStringLiteral("x"), QStringLiteral("Ana"), QString(), false, QString(), false, unread, std::nullopt, {}, {},
                      HomeRow::PersonDot{QStringLiteral("Ana Ruiz"), unread}};
        HomeRowView row(*model, shown);
        row.resize(320, int(std::ceil(HomeRowView::rowHeight())));
        QImage drawn(row.size(), QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        row.render(&drawn);
        // The dot's middle: 3 left of and 1 above the 22-point circle, centred in the lead's frame.
        return drawn.pixelColor(16, int(row.height() / 2.0 - 11 - 1 + 3.5));
    };
    EXPECT_EQ(corner(true), QColor(0x0A, 0x84, 0xFF));
    EXPECT_NE(corner(false), QColor(0x0A, 0x84, 0xFF));
    EXPECT_LE(HomeRowView::rowHeight(), 52);
    EXPECT_GE(HomeRowView::rowHeight(), 38) << "the lead's frame and the insets at least";
}

} // namespace QUILLORY_UNITY_ID
