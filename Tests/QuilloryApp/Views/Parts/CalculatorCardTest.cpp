/*
 * Drives the calculator card as a user would, through key clicks, the entry line, the answer
 * button and the context menu, and reads the results from its widgets and the clipboard. The
 * fixture shows a fresh card for each test and runs it on a virtual clock, so the passing "Copied"
 * label can be timed without waiting. Widgets are found by object name, which ties these tests to
 * the names the card gives them. The last test builds cards directly, to compare one with chrome
 * to a bare one.
 */
#include "Clock.h"
#include "Fixtures/QtPrinters.h"
#include "QuilloryApp/Support/Operable.h"
#include "Views/Hide/Honeycomb.h"
#include "Views/Parts/CalculatorCard.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/SectionHead.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

class CalculatorCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clipboard belongs to the whole process; text left by an earlier test could otherwise
        // pass for this one's copy.
        QGuiApplication::clipboard()->clear();
        card.resize(260, 360);
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    }

    // Clicks the keys in order, each found by its label. The labels are the card's own signs, so
    // "×", "÷" and "−" must be written as such, not as x, slash or hyphen. A missing key ends this
    // helper but not the test that called it.
    void tap(const QStringList &keys)
    {
        for (const QString &key : keys) {
            auto *button = card.findChild<QAbstractButton *>(QStringLiteral("key ") + key);
            ASSERT_NE(button, nullptr) << key.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    QLineEdit *entry() const { return card.findChild<QLineEdit *>(QStringLiteral("entry")); }
    QAbstractButton *answer() const { return card.findChild<QAbstractButton *>(QStringLiteral("answer")); }

    // The context menu's entries as titles and enabled states; "-" stands for a separator.
    QList<std::pair<QString, bool>> menuStates()
    {
        QList<std::pair<QString, bool>> states;
        // The menu is built anew on each call, so the states are those of this moment.
        for (const MenuEntry &item : card.menu())
            states.append({item.kind == MenuEntry::Kind::separator ? QStringLiteral("-") : item.title, item.enabled});
        return states;
    }

    // Runs an entry's action directly, without popping up a menu. A disabled or missing entry
    // fails the test instead of being skipped.
    void runMenu(const QString &title)
    {
        for (const MenuEntry &item : card.menu()) {
            if (item.title == title) {
                ASSERT_TRUE(item.enabled) << title.toStdString();
                item.action();
                return;
            }
        }
        FAIL() << "no menu entry " << title.toStdString();
    }

    // The order of these three matters: the virtual clock is in force before the card is built,
    // and as members are destroyed in reverse, the card goes before the clock it runs on.
    VirtualClock clock;
    ScopedClock scopedClock{clock};
    CalculatorCard card;
};

} // namespace

TEST_F(CalculatorCardTest, ANewCardIsEmpty)
{
    EXPECT_EQ(entry()->text(), QString());
    EXPECT_EQ(entry()->placeholderText(), QStringLiteral("Type or tap"));
    EXPECT_EQ(answer()->text(), QStringLiteral("0"));
    EXPECT_EQ(answer()->toolTip(), QStringLiteral("Copy the answer"));
    QStringList labels;
    for (const QStringList &row : CalculatorCard::keys) {
        ASSERT_EQ(row.size(), 4);
        labels += row;
    }
    // Five rows of four keys, read row by row from the top.
    EXPECT_EQ(labels.join(QString()), QStringLiteral("C()÷789×456−123+%0.="));
}

TEST_F(CalculatorCardTest, KeysBuildTheSumAndEqualsReplacesIt)
{
    // The answer keeps up while the sum is typed; equals is only needed to move it into the entry
    // line.
    tap({QStringLiteral("1"), QStringLiteral("+"), QStringLiteral("2")});
    EXPECT_EQ(entry()->text(), QStringLiteral("1+2"));
    EXPECT_EQ(answer()->text(), QStringLiteral("3"));
    tap({QStringLiteral("=")});
    EXPECT_EQ(entry()->text(), QStringLiteral("3"));
    EXPECT_EQ(answer()->text(), QStringLiteral("3"));

    tap({QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("+")});
    EXPECT_EQ(entry()->text(), QStringLiteral("1+"));
    // An unfinished sum shows a single space, not an empty text and not the "0" of an empty card.
    // Equals then has nothing to put in place and leaves the sum alone.
    EXPECT_EQ(answer()->text(), QStringLiteral(" "));
    tap({QStringLiteral("=")});
    EXPECT_EQ(entry()->text(), QStringLiteral("1+"));

    tap({QStringLiteral("C"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("%")});
    EXPECT_EQ(answer()->text(), QStringLiteral("0.5"));

    // Return in the entry line is equals too; a key goes to the end whatever the cursor.
    tap({QStringLiteral("C"), QStringLiteral("7"), QStringLiteral("÷"), QStringLiteral("2")});
    // With the cursor at the front, a key that typed at the cursor would give "×7÷2".
    entry()->setCursorPosition(0);
    tap({QStringLiteral("×")});
    EXPECT_EQ(entry()->text(), QStringLiteral("7÷2×"));
    tap({QStringLiteral("2")});
    QTest::keyClick(entry(), Qt::Key_Return);
    EXPECT_EQ(entry()->text(), QStringLiteral("7"));
}

TEST_F(CalculatorCardTest, TheAnswerFollowsTheLocaleWhileEqualsAndCopyWritePlainly)
{
    // A default-built QLocale holds the current default, which is put back below so that later
    // tests do not run in German.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    tap({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("."),
         QStringLiteral("5"), QStringLiteral("×"), QStringLiteral("1")});
    // The same number in two forms: grouped with a dot and a decimal comma on the button, plain
    // "1234.5" on the clipboard and in the entry line, where it has to be read as input again.
    EXPECT_EQ(answer()->text(), QStringLiteral("1.234,5"));
    QTest::mouseClick(answer(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234.5"));
    tap({QStringLiteral("=")});
    EXPECT_EQ(entry()->text(), QStringLiteral("1234.5"));
    // The click above turned the button to "Copied"; a second later it shows the answer again.
    clock.advance(1);
    EXPECT_EQ(answer()->text(), QStringLiteral("1.234,5"));
    QLocale::setDefault(previous);

    // Past the ordinary range equals writes the exponent form, which does not read back.
    entry()->setText(QStringLiteral("10^15"));
    tap({QStringLiteral("=")});
    EXPECT_EQ(entry()->text(), QStringLiteral("1e+15"));
    EXPECT_EQ(answer()->text(), QStringLiteral(" "));
}

TEST_F(CalculatorCardTest, CopyShowsCopiedForOneSecond)
{
    // Without an answer there is nothing to copy.
    QTest::mouseClick(answer(), Qt::LeftButton);
    // Still "0" and not "Copied": the click was ignored, as the empty clipboard confirms.
    EXPECT_EQ(answer()->text(), QStringLiteral("0"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());

    tap({QStringLiteral("1"), QStringLiteral("+"), QStringLiteral("2")});
    QTest::mouseClick(answer(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("3"));
    EXPECT_EQ(answer()->text(), QStringLiteral("Copied"));
    clock.advance(0.5);
    // A second copy gets its own full second.
    runMenu(QStringLiteral("Copy answer"));
    // The first copy was at 0 and the second at 0.5 seconds. At 1.1 the first one's second is
    // over, yet the label stays; at 1.5 the second one's is over too and the answer returns.
    clock.advance(0.6);
    EXPECT_EQ(answer()->text(), QStringLiteral("Copied"));
    clock.advance(0.4);
    EXPECT_EQ(answer()->text(), QStringLiteral("3"));
}

TEST_F(CalculatorCardTest, MenuEntriesAndTheirStates)
{
    // The tests below change this list by position: 0 is "Copy answer", 1 is "Copy sum" and 4 is
    // "Clear". "Paste" is enabled even though the clipboard was cleared in SetUp.
    const QList<std::pair<QString, bool>> empty{{QStringLiteral("Copy answer"), false},
                                                {QStringLiteral("Copy sum"), false},
                                                {QStringLiteral("Paste"), true},
                                                {QStringLiteral("-"), true},
                                                {QStringLiteral("Clear"), false},
                                                {QStringLiteral("-"), true},
                                                {QStringLiteral("Open Calculator"), true}};
    EXPECT_EQ(menuStates(), empty);

    tap({QStringLiteral("1"), QStringLiteral("+")});
    // A sum without an answer can be copied and cleared, but there is no answer to copy yet.
    QList<std::pair<QString, bool>> unfinished = empty;
    unfinished[1].second = true;
    unfinished[4].second = true;
    EXPECT_EQ(menuStates(), unfinished);

    tap({QStringLiteral("2")});
    QList<std::pair<QString, bool>> answered = unfinished;
    answered[0].second = true;
    EXPECT_EQ(menuStates(), answered);
}

TEST_F(CalculatorCardTest, MenuActions)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("12 x 3"));
    runMenu(QStringLiteral("Paste"));
    // The letter x and the spaces are dropped, so the digits close up to 123; x is not taken for a
    // multiplication sign.
    EXPECT_EQ(entry()->text(), QStringLiteral("123"));
    QGuiApplication::clipboard()->setText(QStringLiteral("+1,234"));
    runMenu(QStringLiteral("Paste"));
    // Pasted text is added to what is there, and its grouping comma is kept. The comma does not
    // split the number: 123 + 1234 = 1357.
    EXPECT_EQ(entry()->text(), QStringLiteral("123+1,234"));
    EXPECT_EQ(answer()->text(), QStringLiteral("1,357"));

    runMenu(QStringLiteral("Copy sum"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("123+1,234"));
    // Copying the sum does not show "Copied"; only copying the answer does.
    EXPECT_EQ(answer()->text(), QStringLiteral("1,357"));

    runMenu(QStringLiteral("Clear"));
    EXPECT_EQ(entry()->text(), QString());
    EXPECT_EQ(answer()->text(), QStringLiteral("0"));

    // Records the request instead of starting an app, so the test can compare the call itself.
    RecordingWorkspace workspace;
    const ScopedWorkspace scopedWorkspace(workspace);
    runMenu(QStringLiteral("Open Calculator"));
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("open com.apple.calculator")});
}

TEST_F(CalculatorCardTest, TheDisplayCarriesTheMenuTheKeysDoNot)
{
    // With a finished sum in place each entry is enabled, so none of the titles read below carries
    // the "(off)" suffix.
    tap({QStringLiteral("4")});
    // Reads the menu that pops up, then closes it; the wait is bounded, so a menu that never
    // shows fails the test rather than hanging it.
    const auto popUpOn = [&](QWidget *target) {
        QStringList seen;
        // Timers go on firing while an open menu runs its own event loop, so the reader can see
        // the menu and close it, which lets sendEvent return.
        QTimer reader;
        reader.setInterval(10);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    seen << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
                menu->close();
            }
        });
        reader.start();
        // Tied to the reader, so it is dropped once this function returns and cannot close a later
        // popup.
        QTimer::singleShot(2000, &reader, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        return seen;
    };
    const QStringList expected{QStringLiteral("Copy answer"), QStringLiteral("Copy sum"), QStringLiteral("Paste"),
                               QStringLiteral("-"), QStringLiteral("Clear"), QStringLiteral("-"),
                               QStringLiteral("Open Calculator")};
    EXPECT_EQ(popUpOn(answer()), expected);
    EXPECT_EQ(popUpOn(entry()), expected);
    EXPECT_EQ(popUpOn(card.findChild<QAbstractButton *>(QStringLiteral("key 4"))), QStringList());
}

TEST_F(CalculatorCardTest, TabReachesEveryKeyAndTheAnswerAlsoWhenACoverWithholdsTheirFocusFrames)
{
    expectOperable(card);
    // Taking away the focus frames must change only what is drawn: the card has to stay as
    // operable as before, and no button may draw a frame.
    Honeycomb::noFocusRings(&card);
    expectOperable(card);
    for (const QAbstractButton *button : card.findChildren<QAbstractButton *>())
        EXPECT_FALSE(Honeycomb::drawsFocusFrame(*button)) << button->objectName().toStdString();
}

TEST(CalculatorCardChrome, OnlyACardWithChromeHeadsAndFramesItself)
{
    // Built outside the fixture, whose card has no chrome. findChildren searches the whole tree,
    // so a size of one also rules out a second head or panel deeper down.
    const CalculatorCard framed(true);
    const QList<SectionHead *> heads = framed.findChildren<SectionHead *>();
    ASSERT_EQ(heads.size(), 1);
    EXPECT_EQ(heads.first()->content(), (SectionHead::Content{QStringLiteral("Calculator"), std::nullopt,
                                                               QStringLiteral("plus.forwardslash.minus"), std::nullopt}));
    const QList<Panel *> panels = framed.findChildren<Panel *>();
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels.first()->radius(), 14);
    EXPECT_FALSE(panels.first()->lit());

    // Chrome is off unless asked for.
    const CalculatorCard bare;
    EXPECT_TRUE(bare.findChildren<SectionHead *>().isEmpty());
    EXPECT_TRUE(bare.findChildren<Panel *>().isEmpty());
}
} // namespace QUILLORY_UNITY_ID
