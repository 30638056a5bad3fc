/*
 * Checks the pieces a detail pane is built from: a layout that wraps its items, the colours of tag
 * dots, a file's row of tags and a mail's reply buttons. The layout and the colours are checked by
 * themselves against worked values. The tag row and the reply buttons are built on a model's
 * actions, and a click or a key is followed to what it leaves behind: tags on a file, records in
 * the demo state or calls in a recording workspace. The model is either seeded before it is made
 * or started with --demo, where writes and replies are read back as text.
 */
#include "Fixtures/HomeTree.h"
#include "Model/DemoState.h"
#include "Model/WriteBacks.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Detail/FileTagsRow.h"
#include "Views/Detail/MailReplyButtons.h"
#include "Views/Detail/TagDot.h"
#include "Views/Detail/WrapRow.h"
#include "Views/Parts/SectionHead.h"
#include "Workspace.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <limits>

namespace QUILLORY_UNITY_ID {

namespace {

using Line = WrapRow::Line;
using Tag = FinderTags::Tag;

// QFileInfo only cuts the name off the path here, so the file need not exist: "/demo/Plan.odt"
// gives "Plan.odt".
Item file(const QString &path)
{
    Item made = ItemFactory::item(Source::finder, path, QFileInfo(path).fileName());
    made.url = path;
    made.kind = QStringLiteral("tagged");
    return made;
}

// A box that asks for one size.
class Box final : public QWidget {
public:
    explicit Box(QSize size) : size(size) {}
    // The layout asks this for the size to give. A plain QWidget without a layout of its own has
    // no valid hint.
    QSize sizeHint() const override { return size; }

private:
    // Hides QWidget::size() inside this class, so the name means the size asked for, not the one
    // the widget was given.
    QSize size;
};

// A separator becomes a dash, so one comparison of string lists checks where it stands as well as
// the titles around it.
QStringList titles(const QList<MenuEntry> &entries)
{
    QStringList shown;
    for (const MenuEntry &entry : entries)
        shown << (entry.kind == MenuEntry::Kind::separator ? QStringLiteral("—") : entry.title);
    return shown;
}

class DetailPiecesTest : public ModelFixture::Test {
protected:
    RecordingWorkspace workspace;
    // Takes the recorder above it, so it must be declared after it: members are built in this
    // order and destroyed in reverse.
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace

TEST(WrapRow, ArrangesLeftToRightAndWrapsWhenTheWidthRunsOut)
{
    // Infinity stands for no limit, so the items stay on one line.
    constexpr double none = std::numeric_limits<double>::infinity();
    const QList<QSizeF> three{{40, 20}, {40, 10}, {40, 30}};
    struct Case {
        const char *what;
        double width;
        QList<QSizeF> sizes;
        QList<Line> lines;
    };
    // A Line reads as item indexes, their sizes, then width and height. With a gap of 6 the three
    // items need 40 + 6 + 40 + 6 + 40 = 132. At 131 the third moves down, which leaves 40 + 6 + 40
    // = 86 above it. An item wider than the limit is cut to it, so 150 becomes 100.
    const Case cases[] = {
        {"nothing", 100, {}, {}},
        {"no width: one line", none, three, {{{0, 1, 2}, three, 132, 30}}},
        {"width 0: a line each, of width 0", 0, three,
         {{{0}, {{0, 20}}, 0, 20}, {{1}, {{0, 10}}, 0, 10}, {{2}, {{0, 30}}, 0, 30}}},
        {"exactly fits", 132, three, {{{0, 1, 2}, three, 132, 30}}},
        {"one short", 131, three, {{{0, 1}, {{40, 20}, {40, 10}}, 86, 20}, {{2}, {{40, 30}}, 40, 30}}},
        {"too wide: the whole width, on a line of its own", 100, {{30, 10}, {150, 10}, {30, 10}},
         {{{0}, {{30, 10}}, 30, 10}, {{1}, {{100, 10}}, 100, 10}, {{2}, {{30, 10}}, 30, 10}}},
        {"too wide first", 100, {{150, 10}, {30, 10}}, {{{0}, {{100, 10}}, 100, 10}, {{1}, {{30, 10}}, 30, 10}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WrapRow::arrange(c.width, c.sizes, 6), c.lines) << c.what;
    EXPECT_EQ(WrapRow::needed({}, 6), QSizeF(0, 0));
    // As wide as the widest line, 86, and as high as both lines with the gap between them, 56.
    EXPECT_EQ(WrapRow::needed(WrapRow::arrange(131, three, 6), 6), QSizeF(86, 20 + 6 + 30));
}

TEST(WrapRow, PlacesItsItemsCentredInTheirLinesAndAsksForHeightByWidth)
{
    QWidget host;
    // The first number is the gap between items, the second the gap between lines. The host owns
    // the layout.
    auto *row = new WrapRow(6, 4, &host);
    // These live on the stack but become children of the host. Declared after it, they are
    // destroyed first and leave it; the other way round, the host would delete them itself.
    Box tall(QSize(40, 30)), short1(QSize(40, 10)), next(QSize(40, 20)), hidden(QSize(500, 500));
    // The hidden box is added between two shown ones, so a gap wrongly kept for it would show in
    // the widths below.
    for (QWidget *box : {static_cast<QWidget *>(&tall), static_cast<QWidget *>(&short1), static_cast<QWidget *>(&hidden),
                         static_cast<QWidget *>(&next)}) {
        box->setParent(&host);
        row->addWidget(box);
    }
    // Hidden explicitly before the host is shown, so showing the host does not bring it back.
    hidden.hide();
    host.show();
    EXPECT_EQ(row->sizeHint(), QSize(132, 30)) << "the hidden one takes no room";
    EXPECT_TRUE(row->hasHeightForWidth());
    // One short of 132, so the last box wraps: a line of 30, the gap of 4 and a line of 20.
    EXPECT_EQ(row->heightForWidth(131), 30 + 4 + 20);
    row->setGeometry(QRect(10, 5, 131, 100));
    EXPECT_EQ(tall.geometry(), QRect(10, 5, 40, 30));
    EXPECT_EQ(short1.geometry(), QRect(56, 15, 40, 10)) << "centred on the tallest of its line";
    EXPECT_EQ(next.geometry(), QRect(10, 39, 40, 20));
}

TEST(TagDot, TheColourOfEachNumber)
{
    const QPalette palette;
    struct Case {
        int number;
        QColor colour;
    };
    // QColor's equality takes in the alpha, so these colours must be opaque as well.
    const Case cases[] = {
        {1, QColor(0x8E, 0x8E, 0x93)}, {2, QColor(0x34, 0xC7, 0x59)}, {3, QColor(0xAF, 0x52, 0xDE)},
        {4, QColor(0x00, 0x7A, 0xFF)}, {5, QColor(0xFF, 0xCC, 0x00)}, {6, QColor(0xFF, 0x3B, 0x30)},
        {7, QColor(0xFF, 0x95, 0x00)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TagDot::color(c.number, palette), c.colour) << c.number;
    const QColor faint = palette.color(QPalette::Active, QPalette::WindowText);
    // Both neighbours of the range 1 to 7 and a negative number fall back to the faint text
    // colour.
    for (const int other : {0, 8, -1}) {
        const QColor colour = TagDot::color(other, palette);
        // rgb() leaves the alpha out, so this compares the hue alone and the next line the
        // faintness.
        EXPECT_EQ(colour.rgb(), faint.rgb()) << other;
        EXPECT_NEAR(colour.alphaF(), 0.35 * faint.alphaF(), 0.01) << other;
    }
}

TEST_F(DetailPiecesTest, TheTagsRowShowsTheFilesTagsAndSuggestsTheOthersInUse)
{
    Fixtures::HomeTree tree;
    QList<Item> files;
    // Fourteen other tags in use, and one that differs from this file's only in case.
    for (int i = 1; i <= 14; ++i) {
        // Padded to two digits, so order by name is also order by number: t02 comes before t10.
        const QString name = QStringLiteral("Docs/%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        files << file(tree.file(name, Fixtures::daysAgo(1)));
        tree.tag(name, {QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("WORK")});
    }
    const QString path = tree.file(QStringLiteral("Docs/plan.txt"), Fixtures::daysAgo(1));
    // A tag is stored as its name, then a newline and its colour number where it has one. Home has
    // none and reads back as 0.
    tree.tag(QStringLiteral("Docs/plan.txt"), {QStringLiteral("work\n4"), QStringLiteral("Home")});
    const QString bare = tree.file(QStringLiteral("Docs/bare.txt"), Fixtures::daysAgo(1));
    seed(files + QList<Item>{file(path), file(bare)});
    const auto model = make();

    FileTagsRow row(model->actions(), model->changes(), file(path));
    EXPECT_EQ(row.tags(), (QList<Tag>{{QStringLiteral("work"), 4}, {QStringLiteral("Home"), 0}}));
    EXPECT_EQ(row.head()->content().count, 2);
    EXPECT_EQ(row.addLabel(), QStringLiteral("Tag"));
    EXPECT_EQ(row.addMenuButton()->text(), QStringLiteral("Tag"));
    QStringList expected;
    // Of the fourteen other tags t13 and t14 fall off the end, and the separator and the last
    // entry are not counted in the twelve.
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
    expected << QStringLiteral("—") << QStringLiteral("New Tag\u2026");
    EXPECT_EQ(titles(row.addMenu()), expected) << "WORK is this file's work; twelve at most";

    FileTagsRow none(model->actions(), model->changes(), file(bare));
    EXPECT_EQ(none.head()->content().count, 0);
    // A count of 0 gives no text at all, rather than "0".
    EXPECT_EQ(SectionHead::countText(none.head()->content().count), std::nullopt);
    EXPECT_EQ(none.addLabel(), QStringLiteral("Add a tag"));

    // A suggestion picked, then a chip's button: both reach the file, and the row reads it again.
    row.addMenu()[0].action();
    // Read from the file itself, not the row, and with no events run in between: the write must be
    // done when the action returns.
    EXPECT_EQ(FinderTags::read(path).size(), 3);
    EXPECT_EQ(row.tags().size(), 3);
    EXPECT_EQ(row.addMenuButton()->text(), QStringLiteral("Tag"));
    QToolButton *off = nullptr;
    // The chip's button is found by its tool tip, which names the tag, so a change of that wording
    // fails the assertion below.
    for (QToolButton *button : row.findChildren<QToolButton *>())
        if (button->toolTip() == QStringLiteral("Take the Home tag off"))
            off = button;
    ASSERT_NE(off, nullptr);
    off->click();
    spin();
    // The picked tag stands last and without a colour, while work keeps its 4.
    EXPECT_EQ(row.tags(), (QList<Tag>{{QStringLiteral("work"), 4}, {QStringLiteral("t01"), 0}}));

    row.revealButton()->click();
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("reveal ") + path});
}

TEST_F(DetailPiecesTest, ANewTagIsTypedTrimmedAddedOrForgotten)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    const Item plan = file(QStringLiteral("/demo/Plan.odt"));
    FileTagsRow row(model->actions(), model->changes(), plan);
    // isVisible() is true only inside a shown window, so without this the visibility checks below
    // could not pass.
    row.show();
    EXPECT_EQ(row.addLabel(), QStringLiteral("Add a tag"));
    EXPECT_FALSE(row.naming());
    row.addMenu().last().action();
    ASSERT_TRUE(row.naming());
    EXPECT_TRUE(row.nameField()->isVisible());
    EXPECT_FALSE(row.addMenuButton()->isVisible());
    EXPECT_EQ(row.nameField()->width(), 130);
    EXPECT_EQ(row.nameField()->placeholderText(), QStringLiteral("Tag name"));

    // The last of these is a no-break space and an ideographic space, so blank covers more than
    // ASCII.
    for (const char *blank : {"", "   ", " \t ", "\u00a0\u3000"}) {
        row.nameField()->setText(QString::fromUtf8(blank));
        EXPECT_FALSE(row.addButton()->isEnabled()) << '"' << blank << '"';
        // Return goes to the field, past the disabled button, so the field must refuse a blank
        // name by itself.
        QTest::keyClick(row.nameField(), Qt::Key_Return);
        EXPECT_TRUE(row.naming()) << "a blank name leaves the field open";
    }
    EXPECT_TRUE(model->demoState().demoTagWrites.isEmpty());

    row.nameField()->setText(QStringLiteral("  Blue "));
    EXPECT_TRUE(row.addButton()->isEnabled());
    QTest::keyClick(row.nameField(), Qt::Key_Return);
    EXPECT_FALSE(row.naming());
    EXPECT_EQ(row.nameField()->text(), QString());
    // The record is the path, an equals sign and the name, here without the spaces typed around
    // it.
    EXPECT_EQ(model->demoState().demoTagWrites, QStringList{QStringLiteral("/demo/Plan.odt=Blue")});
    EXPECT_EQ(row.tags().size(), 1);
    EXPECT_EQ(row.addLabel(), QStringLiteral("Tag"));

    row.setNaming(true);
    row.nameField()->setText(QStringLiteral("Green"));
    QTest::keyClick(row.nameField(), Qt::Key_Escape);
    EXPECT_FALSE(row.naming());
    EXPECT_EQ(row.nameField()->text(), QString()) << "Escape forgets the typed name";
    // Still only Blue, so Green was dropped and not written.
    EXPECT_EQ(model->demoState().demoTagWrites.size(), 1);
}

TEST_F(DetailPiecesTest, ReplyButtonsRecordTheirReplyAndAreOffWhileAnyReplyIsPrepared)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    Item lease = ItemFactory::item(Source::mail, QStringLiteral("demo-lease"), QStringLiteral("Lease"));
    Item news = ItemFactory::item(Source::mail, QStringLiteral("demo-news"), QStringLiteral("News"));
    MailReplyButtons first(model->actions(), lease), second(model->actions(), news);
    EXPECT_EQ(first.toolTip(), QStringLiteral("Opens Mail's reply window. You send it from Mail."));
    first.replyButton()->click();
    first.replyAllButton()->click();
    EXPECT_EQ(model->demoState().demoMail,
              (QStringList{QStringLiteral("reply:mail:demo-lease"), QStringLiteral("all:mail:demo-lease")}));

    // One mail at a time is marked busy in the shared actions, and both widgets follow it at once,
    // without events being run.
    model->actions().setMailBusy(lease.id);
    EXPECT_FALSE(first.isEnabled());
    EXPECT_FALSE(second.isEnabled()) << "another mail's buttons are off too";
    EXPECT_TRUE(first.busyHere());
    EXPECT_FALSE(second.busyHere()) << "the spinner turns beside the mail being replied to only";
    model->actions().setMailBusy(std::nullopt);
    EXPECT_TRUE(first.isEnabled());
    EXPECT_TRUE(second.isEnabled());
    EXPECT_FALSE(first.busyHere());
}

} // namespace QUILLORY_UNITY_ID
