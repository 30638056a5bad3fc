// The hide check's tab keys, run on the live browser cover with its sites served on loopback.
#include "Checks/HideCheck.h"
#include "CoverSites.h"
#include "LiveEngine.h"
#include "TestLoop.h"
#include "Views/Cover/BrowserEngine.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/WebTab.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

const QString wikipedia = QStringLiteral("Wikipedia, the free encyclopedia");
const QString amazon = QStringLiteral("Amazon.com. Spend less. Smile more.");
const QString yahoo = QStringLiteral("Yahoo Finance");
const QString toolbarLine = QStringLiteral("^PASS Safari's toolbar, tabs under it: 7 buttons, address [0-9]+ wide, tab row 34 high$");

class TabKeysCheckTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        window.reset();
        sites.reset(QStringLiteral("b.test"), "/favicon.ico");
    }

    // The cover on its first page, in front, once that page has loaded: where the hide check
    // finds it.
    void open(const QString &first)
    {
        window = std::make_unique<BrowserWindow>(first, factory, nullptr);
        window->resize(1100, 760);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(TestLoop::until([&] { return window->tabs().currentTab()->view() != nullptr; }, 60000));
    }

    QStringList runCheck()
    {
        QStringList lines;
        const HideCheck::Check check = [&lines](const QString &name, bool ok, const QString &detail) {
            lines.append((ok ? QStringLiteral("PASS ") : QStringLiteral("FAIL ")) + name + QStringLiteral(": ") + detail);
        };
        TestLoop::awaitTask(HideCheck::tabsCheck(*window, *window, check), 120000);
        return lines;
    }

    // The sites must be in place before the engine starts.
    CoverSites &sites = CoverSites::shared();
    BrowserEngine::Factory factory{BrowserEngine::plugin(), QString()};
    std::unique_ptr<BrowserWindow> window;
};

TEST_F(TabKeysCheckTest, EveryKeyDoesItsJobOnTheFiveEverydaySites)
{
    open(BrowserTabs::sites().first().url);
    const QStringList lines = runCheck();
    ASSERT_EQ(lines.size(), 11) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(QRegularExpression(toolbarLine).match(lines.at(1)).hasMatch()) << qPrintable(lines.at(1));
    const QStringList expected = {
        QStringLiteral("PASS Five everyday tabs: en.wikipedia.org, google.com, amazon.com, finance.yahoo.com, reddit.com; in front: ") + wikipedia,
        lines.at(1),
        QStringLiteral("PASS Every tab shows its site's icon: 5 of 5"),
        QStringLiteral("PASS Command-3 shows the third tab: in front: ") + amazon,
        QStringLiteral("PASS Control-Tab goes to the next tab: in front: ") + yahoo,
        QStringLiteral("PASS Control-Shift-Tab goes back: in front: ") + amazon,
        QStringLiteral("PASS Command-T opens a tab, cursor in the address field: 6 tabs, in front: Start Page, typing true"),
        QStringLiteral("PASS Command-W closes it: 5 tabs, in front: ") + yahoo,
        QStringLiteral("PASS Command-L goes to the address field, whole address picked: first responder AddressField, "
                       "text \"https://finance.yahoo.com/\", picked 26"),
        QStringLiteral("PASS Command-1 goes back to the first tab: in front: ") + wikipedia,
        QStringLiteral("PASS Closing the last tab leaves an empty one: 1 tab, Start Page, window up"),
    };
    // Amazon and Yahoo are first shown by their keys, and on a busy machine a page may still be
    // loading 600 ms later: the tab then goes by its address, which names the same site.
    QStringList seen = lines;
    for (const BrowserTabs::Site &site : BrowserTabs::sites()) {
        const QString host = QUrl(site.url).host();
        for (QString &line : seen) {
            const qsizetype at = line.lastIndexOf(QStringLiteral("in front: "));
            if (at >= 0 && line.indexOf(QStringLiteral("in front: https://") + host) == at)
                line = line.left(at) + QStringLiteral("in front: ") + site.title;
        }
    }
    EXPECT_EQ(seen, expected);
    // The check leaves the cover with one blank tab and nothing focused.
    EXPECT_EQ(window->focusWidget(), nullptr);
}

// A cover whose first page is no everyday site, and whose icon never comes, is caught where it
// shows and nowhere else. No other test of this program visits the site, so no icon of it is
// kept from before: run after them in one process, b.test had one.
TEST_F(TabKeysCheckTest, AForeignFirstPageAndAMissingIconFail)
{
    sites.set(QStringLiteral("unvisited.test"), "/favicon.ico", {404, "text/plain", "none"});
    open(QStringLiteral("https://unvisited.test/"));
    const QStringList lines = runCheck();
    ASSERT_EQ(lines.size(), 11) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(lines.at(0), QStringLiteral("FAIL Five everyday tabs: unvisited.test, google.com, amazon.com, finance.yahoo.com, reddit.com; in front: unvisited.test"));
    EXPECT_EQ(lines.at(2), QStringLiteral("FAIL Every tab shows its site's icon: missing: [\"unvisited.test\"]"));
    EXPECT_EQ(lines.at(7), QStringLiteral("FAIL Command-W closes it: 5 tabs, in front: ") + yahoo);
    for (int i : {1, 3, 4, 5, 6, 8, 9, 10})
        EXPECT_TRUE(lines.at(i).startsWith(QLatin1String("PASS "))) << qPrintable(lines.at(i));
}

} // namespace

} // namespace QUILLORY_UNITY_ID
