// The card frame: how many rows it shows in the cell it is given, its height, its header and
// footer, and the small pieces around it.
#include "Model/Navigation.h"
#include "Views/Home/NothingOn.h"
#include "Views/Parts/CardNote.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Parts/IconStack.h"

#include "Fixtures/QtPrinters.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Rows of 20 each; remembers the counts its footer was asked for.
class CountedRows final : public CardBody {
public:
    // A missing text stands for a body without a footer, while the default gives one, so a test
    // picks the footer line on or off through this one argument.
    CountedRows(Lines range, bool grow, std::optional<QString> text = QStringLiteral("more")) : range(range), grow(grow), text(std::move(text)) {}

    Lines lines() const override { return range; }
    bool grows() const override { return grow; }
    // The count is recorded before the text is decided, so even a body without a footer leaves a
    // trace in asked. With the default text, seven rows give "7 more", which lets a test read the
    // row count straight from the footer.
    std::optional<QString> footer(int rows) const override
    {
        asked.append(rows);
        return text ? std::optional<QString>(QString::number(rows) + QLatin1Char(' ') + *text) : std::nullopt;
    }
    // The width is ignored and the height is strictly proportional, so expected card heights can
    // be worked out by hand: 7 rows of 20 are 140.
    qreal height(int rows, qreal) const override
    {
        ++measured;
        return rowHeight * rows;
    }
    // The widget has no parent here, so the caller has to take it over. Its object name carries
    // the row count, which is how the tests find out which build is in the card: "rows7" for seven
    // rows.
    QWidget *build(int rows) const override
    {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("rows") + QString::number(rows));
        return content;
    }

    // Mutable because the body is asked through const methods, and the record has to grow all the
    // same.
    mutable QList<int> asked;
    // How often a height was asked, and the height of each row, which a test may change as
    // fonts would.
    mutable int measured = 0;
    qreal rowHeight = 20;

private:
    Lines range;
    bool grow;
    std::optional<QString> text;
};

// Builds cards around a CountedRows body and keeps a plain pointer to that body, so a test can
// look at what the card asked of it after the card has taken ownership.
class CardFrame : public ::testing::Test {
protected:
    // The head is taken by value, so a test can go on changing its own copy and build another card
    // from it. Each call points body at the newest card's rows.
    std::unique_ptr<HomeCard> card(CardBody::Lines lines, bool grows = false, std::optional<QString> text = QStringLiteral("more"),
                                   HomeCard::Head head = {QStringLiteral("Due")})
    {
        auto rows = std::make_unique<CountedRows>(lines, grows, std::move(text));
        // Taken before the move, since rows is empty afterwards. The pointer is good just as long
        // as the card keeps this body.
        body = rows.get();
        auto frame = std::make_unique<HomeCard>(navigation, std::move(head), std::move(rows));
        // Resizes reach a widget that is shown.
        frame->show();
        return frame;
    }

    // One navigation serves the cards of a test, so a click in a card can be checked through its
    // selection.
    Navigation navigation{[](const Place &) { return QStringLiteral("page"); }};
    CountedRows *body = nullptr;
};

// Header, spacing, the rows, the footer line and the bottom inset.
constexpr qreal chrome = HomeCard::headerHeight + HomeCard::spacing + HomeCard::spacing + HomeCard::footerHeight + HomeCard::bottomInset;

} // namespace

// The range 5 to 12 bounds the card between 100 and 240 of rows on top of chrome. In between, the
// cell decides: measure is checked first, then a real resize, which must lead to the same row
// count.
TEST_F(CardFrame, ShowsTheLargestRowCountThatFitsTheCell)
{
    auto frame = card({5, 12});
    EXPECT_EQ(frame->measure(300, 0).height(), chrome + 100) << "at least the 5-row form";
    // No height offered means no limit, so the upper end of the range is taken: 12 rows of 20.
    EXPECT_EQ(frame->measure(300, std::nullopt).height(), chrome + 240) << "at most the 12-row form";
    EXPECT_EQ(frame->measure(300, chrome + 140).height(), chrome + 140);
    EXPECT_EQ(frame->measure(300, 50).height(), chrome + 100) << "a shorter cell keeps the 5-row height";

    // The cell leaves 140 for rows, which is exactly seven, so a full fit counts as fitting.
    frame->resize(300, int(chrome + 140));
    EXPECT_EQ(frame->rows(), 7);
    EXPECT_EQ(body->asked.last(), 7);
    EXPECT_EQ(frame->footerText(), QStringLiteral("7 more"));
    EXPECT_NE(frame->findChild<QWidget *>(QStringLiteral("rows7")), nullptr);
    // 159 over 20 is 7.95, and a part of a row is not shown.
    frame->resize(300, int(chrome + 159));
    EXPECT_EQ(frame->rows(), 7) << "an eighth row needs 20 more";
    // Less than the header and five rows need: the row count stops at the lower end rather than
    // falling to none.
    frame->resize(300, 40);
    EXPECT_EQ(frame->rows(), 5);
    // Looked up without a turn of the event loop, so rows merely marked with deleteLater would
    // still be found here as children.
    EXPECT_EQ(frame->findChild<QWidget *>(QStringLiteral("rows7")), nullptr) << "the old rows go";
}

// A layout asks a card for the same heights many times over: the body is asked each once, and
// again after a later read renews it or the fonts change.
TEST_F(CardFrame, EachHeightIsAskedOfTheBodyOnceUntilTheBodyOrTheFontsChange)
{
    auto frame = card({5, 12});
    // The four ways a layout gets at a height, with the same width and cell each time, so a second
    // round has nothing new to ask.
    const auto layOut = [&] {
        frame->sizeHint();
        frame->heightForWidth(300);
        frame->measure(300, chrome + 140);
        frame->resize(300, int(chrome + 140));
    };
    layOut();
    const int asked = body->measured;
    // Without this the comparison below would also pass for a card that never asked its body at
    // all.
    ASSERT_GT(asked, 0);
    layOut();
    layOut();
    EXPECT_EQ(body->measured, asked);

    auto taller = std::make_unique<CountedRows>(CardBody::Lines{5, 12}, false);
    // Set before the card gets the body, so no height of 20 can have been remembered for it.
    taller->rowHeight = 30;
    // The card is about to swap its body, so the old pointer must not be used after renew; it is
    // set here while taller still holds the new one.
    body = taller.get();
    frame->renew({QStringLiteral("Due")}, std::move(taller));
    EXPECT_EQ(frame->measure(300, std::nullopt).height(), chrome + 360) << "the renewed body's heights";

    // Changing the row height alone tells the card nothing. It is the font change below that has
    // to drop the remembered heights, after which 12 rows of 40 give 480 in place of 360.
    body->rowHeight = 40;
    QFont larger = frame->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    frame->setFont(larger);
    EXPECT_EQ(frame->measure(300, std::nullopt).height(), chrome + 480) << "measured again in the new fonts";
}

// Spare height in a cell of 400 goes nowhere in a fixed card: it reports its natural height, and
// its rows stay at 100 when it is stretched. A growing card takes the cell, and its rows get what
// the header and insets leave.
TEST_F(CardFrame, AFixedCardKeepsItsHeightUnlessItGrows)
{
    const qreal natural = chrome + 100;
    auto fixed = card({5, 5});
    EXPECT_EQ(fixed->measure(300, 400).height(), natural);
    fixed->resize(300, 400);
    EXPECT_EQ(fixed->findChild<QWidget *>(QStringLiteral("rows5"))->height(), 100);

    auto growing = card({0, 0}, true, std::nullopt);
    EXPECT_EQ(growing->measure(300, 400).height(), 400);
    // With no rows and no footer just the header, one spacing and the bottom inset remain, the 52
    // taken from 400 below.
    EXPECT_EQ(growing->measure(300, 0).height(), HomeCard::headerHeight + HomeCard::spacing + HomeCard::bottomInset);
    growing->resize(300, 400);
    EXPECT_EQ(growing->findChild<QWidget *>(QStringLiteral("rows0"))->height(), 400 - 52);
}

TEST_F(CardFrame, HeaderAndFooterShowWhatTheyAreGiven)
{
    bool ran = false;
    // The head names one app and also a list of icons; when both are given the list is drawn. The
    // action notes its run in a local flag, so the flag must outlive the click.
    HomeCard::Head head{QStringLiteral("A title far too long to stand on one line of a narrow card"), QStringLiteral("com.apple.mail"),
                        QStringList{QStringLiteral("com.apple.MobileSMS"), QStringLiteral("com.apple.mail")}, Pane{Pane::Kind::today},
                        HomeCard::Action{QStringLiteral("Clear all"), [&ran] { ran = true; }}, std::nullopt};
    auto frame = card({3, 3}, false, std::nullopt, head);
    EXPECT_EQ(frame->drawnIcons(), head.icons) << "the icons over the one app";
    QToolButton *all = frame->findChild<QToolButton *>(QStringLiteral("cardAll"));
    QToolButton *action = frame->findChild<QToolButton *>(QStringLiteral("cardAction"));
    ASSERT_TRUE(all && action);
    // Lets pending layout requests run, so that the button positions compared below are the laid
    // out ones.
    QCoreApplication::sendPostedEvents();
    // The title is too long for the card, so the tooltip carries it in full.
    EXPECT_EQ(all->toolTip(), QStringLiteral("Open ") + head.title);
    EXPECT_LT(action->mapTo(frame.get(), QPoint()).x(), all->mapTo(frame.get(), QPoint()).x()) << "the action before All";
    all->click();
    EXPECT_EQ(navigation.selection(), Pane{Pane::Kind::today});
    action->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(frame->findChild<QWidget *>(QStringLiteral("cardFooter")), nullptr) << "no text and no link: no footer line";
    EXPECT_EQ(frame->measure(300, std::nullopt).height(), HomeCard::headerHeight + HomeCard::spacing + 60 + HomeCard::bottomInset);

    // A link is reason enough for a footer line, even when the body gives no text for it.
    head.link = HomeCard::Action{QStringLiteral("Open Mail"), [] {}};
    auto linked = card({3, 3}, false, std::nullopt, head);
    EXPECT_NE(linked->findChild<QToolButton *>(QStringLiteral("footerLink")), nullptr);
    EXPECT_EQ(linked->findChild<QLabel *>(QStringLiteral("footerText")), nullptr) << "the link alone";

    // With the list empty, the head's own app is the icon drawn.
    head.icons.clear();
    EXPECT_EQ(card({0, 0}, false, std::nullopt, head)->drawnIcons(), QStringList{QStringLiteral("com.apple.mail")});
}

// A note offers the connect button just when it is given a source; the banner has its own button.
// Both end at the same page.
TEST_F(CardFrame, NotesAndTheBannerLeadToConnections)
{
    CardNote plain(navigation, QStringLiteral("Nothing due."), std::nullopt);
    EXPECT_EQ(plain.findChild<QToolButton *>(QStringLiteral("connectButton")), nullptr);
    CardNote off(navigation, QStringLiteral("Mail is not connected."), Source::mail);
    off.findChild<QToolButton *>(QStringLiteral("connectButton"))->click();
    EXPECT_EQ(navigation.selection(), Pane{Pane::Kind::connections});

    // Moves away first, or the selection left by the note's button would satisfy the check on the
    // banner.
    navigation.setSelection(Pane{Pane::Kind::today});
    NothingOn banner(navigation);
    banner.findChild<QPushButton *>(QStringLiteral("connectApps"))->click();
    EXPECT_EQ(navigation.selection(), Pane{Pane::Kind::connections});

    // Four ids go in and three are kept.
    EXPECT_EQ(IconStack({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, 20).ids().size(), 3);
    // The first icon takes its full 20 and each further one adds 12, so neighbours overlap by 8
    // and three icons are 44 wide.
    EXPECT_EQ(IconStack::width(3, 20), 20 + 2 * 12);
}

} // namespace QUILLORY_UNITY_ID
