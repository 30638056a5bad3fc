// The UI driver the checks and the widget tests share: what it finds and clicks, and the checks'
// wait for a page on the process clock.
#include "Model/Navigation.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Checks/UiDriver.h"
#include "Views/Main/MainWindow.h"

#include <QLabel>
#include <QPushButton>

namespace QUILLORY_UNITY_ID {

namespace {

using UiDriverTest = PageFixture::Test;

TEST_F(UiDriverTest, TheChecksWaitForAPageOnTheProcessClockUpToItsLimit)
{
    MainWindow window(*model, [] {});
    window.show();
    const UiDriver driver(&window);
    // If Notes were already the page, the waits below would succeed at once and prove nothing.
    ASSERT_NE(driver.pageTitle(), QStringLiteral("Notes"));
    // Nothing changes the page during this wait, so it must run to its limit of 500 and answer
    // false. The same call answers true once the selection has moved.
    EXPECT_FALSE(TestLoop::awaitTask(clock, driver.waitForPage(QStringLiteral("Notes"), 500)));

    model->navigation().setSelection(Pane::app(Source::notes));
    EXPECT_TRUE(TestLoop::awaitTask(clock, driver.waitForPage(QStringLiteral("Notes"), 500)));
    spin();
    ASSERT_NE(driver.find<QLabel>(QStringLiteral("appName")), nullptr);
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("appName"))->text(), QStringLiteral("Notes"));
}

TEST_F(UiDriverTest, AHiddenOrDisabledWidgetIsNeitherFoundNorUsed)
{
    QWidget window;
    auto *shown = new QPushButton(QStringLiteral("Shown"), &window);
    shown->setObjectName(QStringLiteral("button"));
    auto *hidden = new QPushButton(QStringLiteral("Hidden"), &window);
    hidden->setObjectName(QStringLiteral("hidden"));
    // A widget hidden explicitly stays hidden when its parent is shown, so the order of this and
    // window.show() does not matter.
    hidden->hide();
    window.show();
    const UiDriver driver(&window);
    int clicks = 0;
    QObject::connect(shown, &QPushButton::clicked, [&clicks] { ++clicks; });

    EXPECT_EQ(driver.find(QStringLiteral("hidden")), nullptr);
    EXPECT_FALSE(driver.click(QStringLiteral("hidden")));
    // A name that no widget has gives the same plain false as a hidden one.
    EXPECT_FALSE(driver.click(QStringLiteral("nothing")));
    EXPECT_TRUE(driver.click(QStringLiteral("button")));
    EXPECT_EQ(clicks, 1);
    shown->setEnabled(false);
    EXPECT_FALSE(driver.click(QStringLiteral("button")));
    // Here the widget is handed over directly, with no lookup by name to filter it out first.
    EXPECT_FALSE(UiDriver::type(shown, QStringLiteral("x")));
    // Still 1: the click on the disabled button was not only reported as false but had no effect.
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
