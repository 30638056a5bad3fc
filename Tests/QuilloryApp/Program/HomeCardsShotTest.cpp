// Pictures of Home's cards in the real program on an X server of the test's own: every card
// with the demo's content, then the city finder and the alarm editor each opened by a click on
// its card's header.
#include "QuilloryApp/Program/ProgramShot.h"

namespace QUILLORY_UNITY_ID {

namespace {

// Tall enough for the whole grid of twelve cards under the page's header.
class HomeCardsShot : public ProgramShot {
protected:
    HomeCardsShot() : ProgramShot(QStringLiteral("1600x2000x24")) {}

    // A click at a point of the window, and time for what it opens to draw.
    void click(int x, int y)
    {
        run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
                      QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(drawTime / 4);
    }

    // Escape closes what the click opened.
    void escape()
    {
        run(xdotool, {QStringLiteral("key"), QStringLiteral("Escape")});
        QThread::msleep(drawTime / 8);
    }
};

} // namespace

TEST_F(HomeCardsShot, EveryCardAndThePopupsOfTheClockCards)
{
    open(QStringLiteral("home"), 1500, 1990);
    shoot(QStringLiteral("home-cards"));
    const QImage cards = shot;

    // "Add city" and "New alarm" in the headers of the clock cards, in the 1500-wide window.
    click(1016, 1130);
    shoot(QStringLiteral("home-city-finder"));
    EXPECT_NE(shot, cards) << "the finder did not open";
    escape();

    click(1413, 1140);
    shoot(QStringLiteral("home-new-alarm"));
    EXPECT_NE(shot, cards) << "the alarm editor did not open";
}
} // namespace QUILLORY_UNITY_ID
