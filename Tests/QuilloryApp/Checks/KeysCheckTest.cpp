// A shortcut handed to the window the way the keys check presses it.
#include "Checks/KeysCheck.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

TEST(KeysCheckTest, APressIsHandledExactlyWhenAnEnabledItemTakesItAtOnce)
{
    QMainWindow window;
    window.setCentralWidget(new QLineEdit);
    QMenu *go = window.menuBar()->addMenu(QStringLiteral("Go"));
    QAction *jump = go->addAction(QStringLiteral("Jump"));
    jump->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    QAction *side = go->addAction(QStringLiteral("Side"));
    side->setShortcut(QKeySequence(Qt::META | Qt::CTRL | Qt::Key_S));
    QAction *off = go->addAction(QStringLiteral("Off"));
    off->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    off->setEnabled(false);
    QSignalSpy jumped(jump, &QAction::triggered);
    QSignalSpy sided(side, &QAction::triggered);
    QSignalSpy offed(off, &QAction::triggered);

    const KeyCombo ctrlJ{38, QStringLiteral("j"), KeyMods::command};
    EXPECT_FALSE(KeysCheck::send(&window, ctrlJ)) << "a window never shown has no window to take keys";
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        std::optional<KeyCombo> combo;
        bool handled;
        qsizetype jumps;
        qsizetype sides;
    };
    const Case cases[] = {
        {ctrlJ, true, 1, 0},
        {KeyCombo{1, QStringLiteral("s"), KeyMods::control | KeyMods::command}, true, 1, 1},
        {KeyCombo{38, QStringLiteral("j"), KeyMods::shift | KeyMods::command}, false, 1, 1},
        {KeyCombo{40, QStringLiteral("k"), KeyMods::command}, false, 1, 1},
        {KeyCombo{37, QStringLiteral("l"), KeyMods::command}, false, 1, 1},
        {std::nullopt, false, 1, 1},
    };
    for (const Case &c : cases) {
        const QString name = c.combo ? c.combo->label() : QStringLiteral("none");
        EXPECT_EQ(KeysCheck::send(&window, c.combo), c.handled) << qPrintable(name);
        // Counted before any event loop turn: a taken key acts at once.
        EXPECT_EQ(jumped.size(), c.jumps) << qPrintable(name);
        EXPECT_EQ(sided.size(), c.sides) << qPrintable(name);
    }
    EXPECT_EQ(offed.size(), 0);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
