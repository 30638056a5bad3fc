#include "Demo/DemoPhoto.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

TEST(DemoPhoto, TheLookFollowsTheHashOfTheNamesScalarValues)
{
    struct Case {
        QString name;
        std::uint32_t code;
        QSize size;
        int palette;
        int sun;
    };
    const QList<Case> cases{
        {QString(), 323611877, {300, 300}, 4, 5},
        {QStringLiteral("abc"), 676595796, {400, 225}, 3, 4},
        {QStringLiteral("photos:demo-0"), 1326597469, {400, 300}, 5, 4},
        {QStringLiteral("photos:demo-50"), 162981955, {300, 400}, 2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(DemoPhoto::code(c.name), c.code);
        const DemoPhoto &photo = DemoPhoto::image(c.name);
        EXPECT_EQ(photo.size(), c.size);
        EXPECT_EQ(photo.palette(), c.palette);
        EXPECT_EQ(photo.sun(), c.sun);
    }
    // Beyond ASCII: by scalar value, not by UTF-8 bytes or UTF-16 units.
    EXPECT_EQ(DemoPhoto::code(QStringLiteral("\u00E9")), 1931204675u);
    EXPECT_EQ(DemoPhoto::code(QStringLiteral("\U0001F600")), 1213800198u);
}

TEST(DemoPhoto, ANameAlwaysGivesTheSameObject)
{
    const DemoPhoto &first = DemoPhoto::image(QStringLiteral("photos:demo-7"));
    // Many more names must not move the entries made before them.
    for (int i = 0; i < 500; ++i)
        DemoPhoto::image(QStringLiteral("x%1").arg(i));
    EXPECT_EQ(&DemoPhoto::image(QStringLiteral("photos:demo-7")), &first);
    EXPECT_NE(&DemoPhoto::image(QStringLiteral("photos:demo-8")), &first);
}

TEST(DemoPhoto, TheSunStandsWhereTheLookPutsItCountedFromTheTopLeft)
{
    const DemoPhoto &photo = DemoPhoto::image(QStringLiteral("photos:demo-50"));
    const QImage image = photo.render();
    ASSERT_EQ(image.size(), QSize(300, 400));
    // Palette 2: white sun over an indigo-to-purple sky; the sun's diameter is 48.
    const QColor centre = image.pixelColor(177, 112);
    EXPECT_GT(centre.red(), 220);
    EXPECT_GT(centre.green(), 220);
    for (const QPoint outside : {QPoint(177, 112 - 30), QPoint(177 + 30, 112), QPoint(177, 400 - 112)})
        EXPECT_LT(image.pixelColor(outside).green(), 150) << outside.x() << "," << outside.y();
    // The hills are at the bottom: the near hill's land colour (system teal) at the lower edge.
    const QColor land = image.pixelColor(150, 398);
    EXPECT_NEAR(land.red(), 48, 3);
    EXPECT_NEAR(land.green(), 176, 3);

    // Painted into another rectangle it scales with it.
    QImage wide(QSize(600, 800), QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::black);
    QPainter painter(&wide);
    photo.paint(painter, QRectF(0, 0, 600, 800));
    painter.end();
    EXPECT_GT(wide.pixelColor(354, 224).green(), 220);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
