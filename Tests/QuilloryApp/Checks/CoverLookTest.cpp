// What the hide check reads of a cover: sizes, the widgets that could draw a focus frame, where
// the honeycomb sits and how it is drawn, on small widget trees and on the real covers.
#include "Checks/CoverLook.h"
#include "Fixtures/QtPrinters.h"
#include "Views/Hide/CoverView.h"
#include "Views/Hide/Honeycomb.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Draws a filled disc in one colour on a transparent 16 by 16 picture. Antialiasing leaves partly
// transparent pixels at the rim, so a colour test has to cope with soft edges as well as solid
// ones.
QIcon glyphIn(const QColor &colour)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    // The painter has to let go of the pixmap before the icon is made from it.
    painter.end();
    return QIcon(picture);
}

TEST(CoverLookTest, SizesAreCutTowardZero)
{
    // The second row tells cutting from rounding: 720.6 by 480.99 has to give 720x480, where
    // rounding would give 721x481. In the last row 0.4 becomes 0.
    const struct {
        QSizeF size;
        const char *text;
    } cases[] = {
        {{720, 480}, "720x480"},
        {{720.6, 480.99}, "720x480"},
        {{300, 420}, "300x420"},
        {{0.4, 0}, "0x0"},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(CoverLook::size(entry.size), QString::fromLatin1(entry.text)) << entry.text;
}

TEST(CoverLookTest, RingsNameEveryWidgetThatTakesTheFocusDepthFirst)
{
    QWidget window;
    new QLabel(QStringLiteral("label"), &window);
    new QPushButton(QStringLiteral("first"), &window);
    auto *bare = new QLineEdit(&window);
    // A line edit without its frame is left out of the expected list, although it still takes the
    // focus.
    bare->setFrame(false);
    auto *group = new QWidget(&window);
    new QCheckBox(QStringLiteral("inside"), group);
    auto *framed = new QLineEdit(group);
    // Focus by click alone is enough to be listed; the widget need not be reachable with Tab.
    framed->setFocusPolicy(Qt::ClickFocus);
    auto *quiet = new QPushButton(QStringLiteral("quiet"), &window);
    // A push button normally takes the focus. With NoFocus it has to drop out, so the policy
    // decides and not the class.
    quiet->setFocusPolicy(Qt::NoFocus);
    // A menu is a window of its own, not part of the cover's tree.
    new QMenu(&window);
    // Comes after the menu, so its entry at the end of the list shows that the walk skips the menu
    // and carries on.
    new QLineEdit(&window);

    EXPECT_EQ(CoverLook::rings(window),
              (QStringList{QStringLiteral("QPushButton"), QStringLiteral("QCheckBox"), QStringLiteral("QLineEdit"), QStringLiteral("QLineEdit")}));
    // A plain QWidget has no focus policy by default, so the root was missing above and appears
    // once it gets one. value(0) gives an empty string for an empty list, so a failure here is
    // reported rather than reading out of range.
    window.setFocusPolicy(Qt::StrongFocus);
    EXPECT_EQ(CoverLook::rings(window).value(0), QStringLiteral("QWidget")) << "the root comes first";
}

TEST(CoverLookTest, TheCalculatorAndBlankCoversDrawNoFocusFrameAndCarryTheHoneycombInTheirStrip)
{
    for (const QString &kind : {QStringLiteral("calculator"), QStringLiteral("blank")}) {
        CoverView cover(kind);
        // The cover is never shown, so it is given its size here before anything is measured.
        cover.adjustSize();
        EXPECT_EQ(CoverLook::rings(cover), QStringList()) << kind.toStdString();
        QAbstractButton *honeycomb = Honeycomb::find(&cover);
        // Ends the test if there is no honeycomb, because the checks below dereference it.
        ASSERT_NE(honeycomb, nullptr) << kind.toStdString();
        EXPECT_TRUE(CoverLook::inTitleBar(*honeycomb)) << kind.toStdString();
        EXPECT_FALSE(CoverLook::inToolbar(cover, *honeycomb)) << kind.toStdString();
        EXPECT_LE(honeycomb->width(), Honeycomb::maxWidth) << kind.toStdString();
    }
}

TEST(CoverLookTest, AButtonIsInTheToolbarAsAnItemOrInsideOne)
{
    QMainWindow window;
    auto *bar = new QToolBar(&window);
    window.addToolBar(bar);
    // Made without a parent: addWidget hands it to the toolbar, which then owns it. The holder
    // below goes the same way and takes its inner button along.
    auto *item = new QToolButton;
    bar->addWidget(item);
    auto *holder = new QWidget;
    // This button is not a toolbar item itself, only a child of one, so the lookup has to follow
    // parents upward.
    auto *held = new QToolButton(holder);
    (new QHBoxLayout(holder))->addWidget(held);
    bar->addWidget(holder);
    auto *page = new QWidget;
    auto *onPage = new QToolButton(page);
    window.setCentralWidget(page);

    EXPECT_TRUE(CoverLook::inToolbar(window, *item));
    EXPECT_TRUE(CoverLook::inToolbar(window, *held));
    EXPECT_FALSE(CoverLook::inToolbar(window, *onPage));
    // Being outside the toolbar does not by itself put a button in the title bar.
    EXPECT_FALSE(CoverLook::inTitleBar(*onPage));

    QWidget plain;
    auto *alone = new QToolButton(&plain);
    EXPECT_FALSE(CoverLook::inToolbar(plain, *alone)) << "a window without a toolbar";
}

TEST(CoverLookTest, GreyIsAGlyphDrawnInThePlaceholderColourAlone)
{
    QToolButton button;
    button.setIconSize(QSize(16, 16));
    // Read from the button's own palette, so the test holds under whichever theme is in use.
    const QColor placeholder = button.palette().color(QPalette::PlaceholderText);
    const struct {
        QIcon icon;
        bool grey;
        const char *what;
    } cases[] = {
        {glyphIn(placeholder), true, "placeholder colour"},
        {glyphIn(QColor(200, 30, 30)), false, "red"},
        {QIcon(), false, "no glyph"},
    };
    // One button serves all the rows. The last row sets an empty icon, which has to count as not
    // grey even though no wrong colour is present.
    for (const auto &entry : cases) {
        button.setIcon(entry.icon);
        EXPECT_EQ(CoverLook::grey(button), entry.grey) << entry.what;
    }
}

} // namespace

} // namespace QUILLORY_UNITY_ID
