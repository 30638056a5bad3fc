// The window's own painted buttons under the keyboard, in a shown window: Tab reaches them and a
// click does not take the focus, Return presses them, and the ring shows only where the keyboard
// put the focus, never under the pointer alone.
#include "Views/Parts/Chip.h"
#include "Views/Parts/Color.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

class FocusReachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        chip = new Chip(QStringLiteral("Mail"), QStringLiteral("com.apple.mail"), std::nullopt, [this] { ++pressed; }, &window);
        layout->addWidget(field);
        layout->addWidget(chip);
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        field->setFocus();
    }

    // Whether the chip's left edge, halfway down, where the ring runs, is in the accent.
    bool ringed() const
    {
        QCoreApplication::processEvents();
        const QImage shot = chip->grab().toImage();
        const QColor pixel = shot.pixelColor(QPoint(1, chip->height() / 2) * shot.devicePixelRatio());
        const QColor accent = Color::accent(chip->palette());
        return std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) + std::abs(pixel.blue() - accent.blue()) < 60;
    }

    QPoint onChip() const { return chip->mapTo(&window, chip->rect().center()); }

    QWidget window;
    QLineEdit *field = nullptr;
    Chip *chip = nullptr;
    int pressed = 0;
};

} // namespace

TEST_F(FocusReachTest, TabReachesAChipReturnPressesItAndOnlyTheKeyboardRingsIt)
{
    QTest::mouseMove(window.windowHandle(), onChip());
    EXPECT_TRUE(chip->hover());
    EXPECT_FALSE(ringed()) << "the pointer lights the chip without a ring";
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onChip());
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(field->hasFocus()) << "a click leaves the focus where it was";

    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(chip->hasFocus());
    EXPECT_TRUE(ringed());
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    EXPECT_EQ(pressed, 3);

    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_FALSE(chip->hasFocus());
    EXPECT_FALSE(ringed());
}

} // namespace QUILLORY_UNITY_ID
