// Quick hide with the real password window on an X server of the test's own, bare and under a
// window manager: the keys go to the shown windows as a keyboard's would, the owner check asks
// PAM through a policy of the test's own. The child suite runs in a copy of this program on that
// display.
#include "PamScratch.h"
#include "QuilloryApp/Program/ScreenTools.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Shell/PasswordAuth.h"
#include "Support/ChildSuite.h"
#include "Support/WindowManager.h"
#include "Support/Xvfb.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/ModelParts.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <optional>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int childLimit = 120000;
const QByteArray right = QByteArrayLiteral("open sesame 7");

QDialog *passwordWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("passwordAuth"))
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

bool showing(const QWidget *window)
{
    return window && window->isVisible();
}

class QuickHideOnXChild : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        defaults->set(QStringLiteral("hide.cover"), QStringLiteral("calculator"));
    }

    void TearDown() override
    {
        QuickHide::shared().reset();
        ModelFixture::Test::TearDown();
    }

    void start()
    {
        model = make();
        spin();
        QuickHide::shared().install(ModelParts::hide(*model), [this] {
            main.show();
            main.activateWindow();
        });
    }

    void showMain()
    {
        main.setWindowTitle(QStringLiteral("Quillory"));
        main.resize(600, 400);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }

    // The quick-hide shortcut pressed in a window, then time for the sweeps to run over
    // whatever came up.
    void pressShortcut(QWidget *window)
    {
        QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
        settle();
    }

    // Two sweeps of the clock's and the events of half a second of the real one.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            pass(0.1);
            QTest::qWait(100);
        }
    }

    // The password window, shown and still up after the sweeps.
    QDialog *asked()
    {
        QDialog *dialog = passwordWindow();
        return showing(dialog) && QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
    }

    PamScratch pam{right};
    PasswordAuth password{PamScratch::service(), pam.confdir()};
    ScopedUserAuth scoped{password};
    QWidget main;
    std::unique_ptr<AppModel> model;
};

TEST_F(QuickHideOnXChild, ThePasswordWindowStaysUpAndACancelLetsTheNextRevealAsk)
{
    start();
    showMain();
    pressShortcut(&main);
    ASSERT_TRUE(model->hidden());
    QWidget *cover = QuickHide::shared().cover();
    ASSERT_TRUE(showing(cover));
    EXPECT_FALSE(main.isVisible());

    pressShortcut(cover);
    QDialog *dialog = asked();
    ASSERT_NE(dialog, nullptr) << "the sweep put the password window away";
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(model->hidden());
    EXPECT_TRUE(showing(cover));
    EXPECT_FALSE(showing(passwordWindow()));

    // A wrong password is an answer too: hidden still, and the next press asks again.
    pressShortcut(cover);
    dialog = asked();
    ASSERT_NE(dialog, nullptr) << "after a cancel the shortcut asked nothing";
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("password")), QStringLiteral("wrong"));
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_TRUE(until([&] { return !showing(passwordWindow()) && pam.received().has_value(); }));
    settle();
    EXPECT_TRUE(model->hidden());

    pressShortcut(cover);
    dialog = asked();
    ASSERT_NE(dialog, nullptr) << "after a wrong password the shortcut asked nothing";
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("password")), QString::fromUtf8(right));
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(until([&] { return !model->hidden(); }));
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(QuickHide::shared().cover(), nullptr);
}

TEST_F(QuickHideOnXChild, AHiddenStartOffersTheRevealAtOnce)
{
    defaults->set(QStringLiteral("hide.on"), true);
    start();
    ASSERT_TRUE(model->hidden());
    QWidget *cover = QuickHide::shared().cover();
    ASSERT_TRUE(showing(cover));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cover));

    // Still in the quiet time after the start, when windows that open by themselves are put
    // away without a question: the user's own press asks at once.
    pressShortcut(cover);
    QDialog *dialog = asked();
    ASSERT_NE(dialog, nullptr) << "the hidden start's sweep put the password window away";
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("password")), QString::fromUtf8(right));
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(until([&] { return !model->hidden(); }));
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(defaults->contains(QStringLiteral("hide.on")));
}

// Runs the child suite on a fresh X server, with or without a window manager on it.
struct Desktop {
    const char *name;
    bool windowManager;
};

class QuickHideOnX : public ::testing::TestWithParam<Desktop> {};

TEST_P(QuickHideOnX, TheRealPasswordWindowAnswersEveryReveal)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
    const QString root = TestMain::scratch() + QStringLiteral("/quick-hide-on-x-") + QLatin1String(GetParam().name);
    QDir(root).removeRecursively();
    const QProcessEnvironment environment = ScreenTools::onScreen(root, x.display);

    std::optional<WindowManager> manager;
    if (GetParam().windowManager) {
        manager.emplace(environment);
        ASSERT_TRUE(manager->problem.isEmpty()) << manager->problem.toStdString();
    }
    ChildSuite::run(QStringLiteral("QuickHideOnXChild.*"), environment, childLimit);
}

INSTANTIATE_TEST_SUITE_P(Desktops, QuickHideOnX,
                         ::testing::Values(Desktop{"bare", false}, Desktop{"managed", true}),
                         [](const ::testing::TestParamInfo<Desktop> &info) { return std::string(info.param.name); });

} // namespace

} // namespace QUILLORY_UNITY_ID
