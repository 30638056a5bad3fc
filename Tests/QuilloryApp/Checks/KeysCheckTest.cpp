// A shortcut handed to the menu bar the way the keys check presses it.
#include "Checks/KeysCheck.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

TEST(KeysCheckTest, APressIsHandledExactlyWhenAnEnabledItemTakesItAtOnceWithNoWindowFocused)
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

    // A menu that fills itself in as it opens: the item is turned on only then.
    QAction *late = go->addAction(QStringLiteral("Late"));
    late->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    late->setEnabled(false);
    QObject::connect(go, &QMenu::aboutToShow, late, [late] { late->setEnabled(true); });
    QSignalSpy latened(late, &QAction::triggered);

    const KeyCombo ctrlJ{38, QStringLiteral("j"), KeyMods::command};
    // Never shown, so no window has the keyboard: the menu bar takes the keys all the same.
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(KeysCheck::send(nullptr, ctrlJ)) << "no menu bar takes nothing";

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
        {std::nullopt, false, 1, 1},
    };
    for (const Case &c : cases) {
        const QString name = c.combo ? c.combo->label() : QStringLiteral("none");
        EXPECT_EQ(KeysCheck::send(window.menuBar(), c.combo), c.handled) << qPrintable(name);
        // Counted before any event loop turn: a taken key acts at once.
        EXPECT_EQ(jumped.size(), c.jumps) << qPrintable(name);
        EXPECT_EQ(sided.size(), c.sides) << qPrintable(name);
    }
    EXPECT_EQ(offed.size(), 0);
    EXPECT_TRUE(KeysCheck::send(window.menuBar(), KeyCombo{37, QStringLiteral("l"), KeyMods::command}));
    EXPECT_EQ(latened.size(), 1);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
