// The controls that paint themselves, as a keyboard meets them on a shown window: Tab reaches them
// in reading order, Space works them, a click leaves the keyboard where it was, and the ring they
// draw under focus is not the pointer's fill.
#include "Views/Home/SymbolChip.h"
#include "Views/Parts/Chip.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/NamedPicker.h"
#include "Views/Parts/Switch.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// A line edit and three self-painted controls in one column of a shown, active window, with the
// focus in the line edit when each test begins. The tests rely on that starting point: the first
// Tab has to land on the switch, and a click has to find the focus elsewhere. The callbacks of the
// two chips only count, so a test can tell that a control was worked and how often.
class FocusRingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *column = new QVBoxLayout(&window);
        // Made without a parent, as the controls below are; adding them to the window's layout
        // makes the window their parent and owner.
        field = new QLineEdit;
        column->addWidget(field);
        toggle = new Switch;
        toggle->setAccessibleName(QStringLiteral("Sync"));
        column->addWidget(toggle);
        chip = new Chip(QStringLiteral("Notes"), QStringLiteral("com.example.notes"), std::nullopt, [this] { ++chipped; });
        column->addWidget(chip);
        symbol = new SymbolChip(std::nullopt, QStringLiteral("plus"), true, [this] { ++added; });
        symbol->setToolTip(QStringLiteral("Customize"));
        column->addWidget(symbol);
        window.show();
        window.activateWindow();
        // A widget reports hasFocus() only while its window is active, so the wait comes before
        // the focus is set and checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(field->hasFocus());
    }

    // The control as drawn, pointer and keyboard state included.
    static QImage drawn(QWidget &control) { return control.grab().toImage(); }

    // Owns the widgets that the pointers below refer to, so nothing here deletes them itself.
    QWidget window;
    QLineEdit *field = nullptr;
    Switch *toggle = nullptr;
    Chip *chip = nullptr;
    SymbolChip *symbol = nullptr;
    int chipped = 0;
    int added = 0;
};

TEST_F(FocusRingTest, TabReachesEachControlInOrderAndSpaceWorksIt)
{
    // The key goes to whichever widget holds the focus, as a real key press would. Each step
    // asserts the new focus before sending Space, so a wrong tab order stops the test there and
    // does not work the wrong control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), toggle);
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle->isChecked());

    QTest::keyClick(toggle, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), chip);
    QTest::keyClick(chip, Qt::Key_Space);
    EXPECT_EQ(chipped, 1);

    QTest::keyClick(chip, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), symbol);
    QTest::keyClick(symbol, Qt::Key_Space);
    EXPECT_EQ(added, 1);
    // Only its symbol shows: it reads as its tip says.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(symbol)->text(QAccessible::Name), QStringLiteral("Customize"));
}

TEST_F(FocusRingTest, AClickWorksTheControlAndLeavesTheKeyboardWhereItWas)
{
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(chipped, 1);
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(FocusRingTest, TheRingUnderFocusIsNotThePointersFill)
{
    // The list type is spelled out because the three pointers have different types, from which no
    // common one would be deduced.
    for (QWidget *control : std::initializer_list<QWidget *>{toggle, chip, symbol}) {
        const QImage plain = drawn(*control);
        // The enter event is sent straight to the control, so the hovered picture does not depend
        // on where the real pointer is. The leave event has to follow before the focus is set, or
        // the focused picture would contain the hover fill too.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(control, &enter);
        const QImage hovered = drawn(*control);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        // The reason matters: this is focus as the keyboard gives it, which is when the ring is
        // expected.
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << control->metaObject()->className();
        const QImage focused = drawn(*control);
        EXPECT_NE(focused, plain) << control->metaObject()->className();
        EXPECT_NE(focused, hovered) << control->metaObject()->className();
        field->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(drawn(*control), plain) << control->metaObject()->className() << ": the ring goes with the focus";
    }
}

TEST(NamedPickerTest, AScreenReaderNamesThePickerByWhatItPicksForAndReadsTheChoiceAsItsValue)
{
    NamedPicker picker;
    picker.addItems({QStringLiteral("Off"), QStringLiteral("Read"), QStringLiteral("Read and add")});
    picker.setCurrentIndex(1);
    picker.setAccessibleName(QStringLiteral("Mail"));
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&picker);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::ComboBox);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Mail"));
    EXPECT_EQ(read->text(QAccessible::Value), QStringLiteral("Read"));
    // The interface fetched earlier is asked again, so the value has to be read from the picker at
    // each call and not kept from the first.
    picker.setCurrentIndex(2);
    EXPECT_EQ(read->text(QAccessible::Value), QStringLiteral("Read and add"));
    ASSERT_NE(read->actionInterface(), nullptr);
    EXPECT_TRUE(read->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
}

// Pictures the same controls in two passes, before and after the ring is withheld. The first pass
// has to show a difference between rest and focus; without it, the equal pictures of the second
// pass would prove nothing.
TEST(FocusRingWithheld, AWithheldRingIsNeverDrawnYetTabStillReachesTheControl)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    column->addWidget(field);
    auto *push = new QPushButton(QStringLiteral("Push"));
    auto *tool = new QToolButton;
    tool->setText(QStringLiteral("Tool"));
    tool->setAutoRaise(true);
    tool->setFocusPolicy(Qt::TabFocus);
    auto *chip = new Chip(QStringLiteral("Notes"), QStringLiteral("com.example.notes"), std::nullopt, [] {});
    // The order in which they join the column is also the order Tab visits them, and the passes
    // below match controls to pictures by this index.
    const QList<QWidget *> controls{push, tool, chip};
    for (QWidget *control : controls)
        column->addWidget(control);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Each control as drawn at rest, then with the focus Tab gives it, in turn.
    const auto looks = [&] {
        // Each pass starts from the field, so that no control has the focus while the resting
        // pictures are taken and the first Tab leads to the first control.
        field->setFocus(Qt::OtherFocusReason);
        QList<std::pair<QImage, QImage>> drawn;
        for (QWidget *control : controls)
            drawn.append({control->grab().toImage(), QImage()});
        for (qsizetype at = 0; at < controls.size(); ++at) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), controls.at(at));
            drawn[at].second = controls.at(at)->grab().toImage();
        }
        return drawn;
    };
    const auto ringed = looks();
    for (qsizetype at = 0; at < controls.size(); ++at)
        ASSERT_NE(ringed.at(at).first, ringed.at(at).second) << controls.at(at)->metaObject()->className() << ": shows its focus";

    for (QWidget *control : controls)
        FocusRing::withhold(*control);
    const auto withheld = looks();
    for (qsizetype at = 0; at < controls.size(); ++at)
        EXPECT_EQ(withheld.at(at).first, withheld.at(at).second) << controls.at(at)->metaObject()->className();
}

} // namespace

} // namespace QUILLORY_UNITY_ID
