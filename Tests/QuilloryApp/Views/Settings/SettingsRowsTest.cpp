// The pieces of two Settings rows drawn by hand: the picture a dragged Home card row shows, and
// the words of an agent's logged action, kept to two lines in two colours.
#include "Fixtures/QtPrinters.h"
#include "Views/Settings/ActivityLine.h"
#include "Views/Settings/HomeCardRow.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

// gtest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// ActivityLine itself, outside the one that wraps the tests. Without it a failed comparison would
// show a line's raw bytes in place of its text and agent count.
inline void PrintTo(const ActivityLine::Line &line, std::ostream *out)
{
    *out << '"' << line.text.toStdString() << "\" (agent " << line.agent << ')';
}

namespace QUILLORY_UNITY_ID {

namespace {

// The size is set in pixels, so it does not vary with the screen's resolution. Each test hands
// this same font to the code under test and to its own metrics; the expected widths hold only
// while the two agree.
QFont textFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

QPalette blackOnWhite()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

} // namespace

// The expected size is worked out from the font rather than written down, with 6 on each side
// making the 12. A title measuring 70.3 by 15.2 gives 71 + 12 by 16 + 12, so 83 by 28.
TEST(HomeCardPreview, TheTitleSitsSixPointsInOnACapsuleWithAHairline)
{
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    const QString title = QStringLiteral("World clocks");
    const QPixmap chip = HomeCardRow::preview(title, font, blackOnWhite(), 1);
    EXPECT_EQ(chip.size(), QSize(int(std::ceil(metrics.horizontalAdvance(title))) + 12, int(std::ceil(metrics.height())) + 12));

    const QImage image = chip.toImage();
    const int middle = image.width() / 2;
    // Row 3 lies below the hairline at row 0 and above the title, which starts 6 down, so neither
    // can colour the sample.
    const QColor fill = image.pixelColor(middle, 3);
    EXPECT_GT(fill.alpha(), 200) << "the window colour, a little see-through";
    EXPECT_LT(fill.alpha(), 255);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "a capsule leaves its corners clear";
    // QColor::rgb() drops the alpha, so this compares the colours alone and not how see-through
    // each pixel is.
    EXPECT_LT(qGray(image.pixelColor(middle, 0).rgb()), qGray(fill.rgb())) << "the edge is drawn darker than the fill";
}

TEST(ActivityLine, KeepsToTwoLinesAndCutsTheSecondShort)
{
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    // The extra 1 is slack for rounding: the named text fits for certain, yet the next word is
    // still too wide.
    const auto fits = [&](const char *text) { return metrics.horizontalAdvance(QString::fromUtf8(text)) + 1; };
    // This comes to 220 characters, far beyond the two lines of about 24 characters that the
    // narrow width below allows.
    const QString many = QStringLiteral("Added ") + QStringLiteral("very ").repeated(40) + QStringLiteral("many reminders");
    const struct {
        const char *agent;
        QString line;
        qreal width;
        // The number counts the characters at the start of a line that take the agent's colour,
        // separator included: "Claude · " is 6 + 3 = 9, and "· " carried to a second line is 2.
        // The space at a break belongs to neither line, and a newline in the action counts as a
        // plain space.
        QList<ActivityLine::Line> lines;
    } cases[] = {
        {"Claude", QStringLiteral("Added a reminder"), fits("Claude · Added a reminder"), {{QStringLiteral("Claude · Added a reminder"), 9}}},
        {"Claude", QStringLiteral("Added a reminder"), fits("Claude · Added a"),
         {{QStringLiteral("Claude · Added a"), 9}, {QStringLiteral("reminder"), 0}}},
        // The agent's name running over keeps its colour on the second line.
        {"Claude Code", QStringLiteral("Added"), fits("Claude Code"), {{QStringLiteral("Claude Code"), 11}, {QStringLiteral("· Added"), 2}}},
        {"Claude", QStringLiteral("Added a\nnote"), fits("Claude · Added a note"), {{QStringLiteral("Claude · Added a note"), 9}}},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ActivityLine::lines(QString::fromUtf8(test.agent), test.line, font, test.width), test.lines) << test.agent << " " << test.line.toStdString();

    const qreal narrow = fits("Claude · Added very very");
    const QList<ActivityLine::Line> cut = ActivityLine::lines(QStringLiteral("Claude"), many, font, narrow);
    // The checks below index both lines, so a wrong count has to stop the test here.
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0], (ActivityLine::Line{QStringLiteral("Claude · Added very very"), 9}));
    EXPECT_TRUE(cut[1].text.endsWith(QChar(0x2026))) << cut[1].text.toStdString();
    // The width is measured with the ellipsis in place, so the cut must leave room for it.
    EXPECT_LE(metrics.horizontalAdvance(cut[1].text), narrow);

    ActivityLine widget;
    widget.setFont(font);
    widget.setTexts(QStringLiteral("Claude"), QStringLiteral("Added"));
    EXPECT_EQ(widget.heightForWidth(int(narrow)), int(std::ceil(metrics.lineSpacing())));
    widget.setTexts(QStringLiteral("Claude"), many);
    // The rounding comes after the doubling: a spacing of 15.3 gives 31 for two lines, not twice
    // 16.
    EXPECT_EQ(widget.heightForWidth(int(narrow)), int(std::ceil(2 * metrics.lineSpacing())));
}

// Both texts are the same letters, so a difference in ink between the two sides can come only from
// their colours.
TEST(ActivityLine, DrawsTheAgentInTheSecondaryColourAndTheLineInThePrimary)
{
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    ActivityLine widget;
    widget.setFont(font);
    widget.setPalette(blackOnWhite());
    widget.setTexts(QStringLiteral("WWWW"), QStringLiteral("WWWW"));
    widget.resize(300, int(std::ceil(metrics.lineSpacing())));
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the image transparent behind the letters. With the
    // white window painted in, every pixel would be opaque and alpha would say nothing about the
    // ink.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // The densest ink on each side of the split: the agent's is see-through, the line's solid.
    const int split = int(metrics.horizontalAdvance(QStringLiteral("WWWW \u00B7 ")));
    // The maximum is what counts, because smoothed letter edges have a low alpha in either colour.
    // The two columns before the split are skipped so that the edge of the line's first letter is
    // not taken for the agent's ink.
    int agent = 0, line = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = image.pixelColor(x, y).alpha();
            if (x < split - 2)
                agent = std::max(agent, alpha);
            else if (x >= split)
                line = std::max(line, alpha);
        }
    }
    // The agent's peak must fall between about 39% and 67% of 255. As the count starts at 0, the
    // lower bound also proves that the name was drawn at all.
    EXPECT_GT(agent, 100);
    EXPECT_LT(agent, 170);
    EXPECT_GT(line, 230);
}

} // namespace QUILLORY_UNITY_ID
