/*
 * Paints two pictures for each appearance, one with a mark for each source and one with section
 * heads on a panel, and hands both to Screenshot::save. An Appearance supplies the background of
 * the canvas and, through paletteOf, the colours the painting code sees, so the two always agree.
 * The test itself compares nothing: the saved pictures are its result, and a changed look has to
 * be noticed by eye.
 */
#include "Model/Source.h"
#include "QuilloryApp/Support/Screenshot.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/SectionHead.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Pictures for a person to look at, beside the test program: the 30 marks and a few section
// heads on a panel, in a light and a dark appearance, drawn at twice the pixel density.
struct Appearance {
    const char *name;
    QColor window;
    QColor text;
};

const Appearance appearances[] = {{"light", QColor(0xF5, 0xF5, 0xF5), Qt::black}, {"dark", QColor(0x1E, 0x1E, 0x1E), Qt::white}};

QPalette paletteOf(const Appearance &appearance)
{
    QPalette palette;
    palette.setColor(QPalette::Window, appearance.window);
    palette.setColor(QPalette::WindowText, appearance.text);
    return palette;
}

QImage canvas(int width, int height, const Appearance &appearance)
{
    // Twice the pixels each way with a ratio of 2 keeps all painting in logical units: the 400 by
    // 336 marks picture holds 800 by 672 pixels.
    QImage image(width * 2, height * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(appearance.window);
    return image;
}

TEST(ScreenshotsTest, TheMarksAndSectionHeadsInLightAndDark)
{
    const AppIcon::OwnMarksOverride marks(true);
    for (const Appearance &appearance : appearances) {
        const QPalette palette = paletteOf(appearance);

        constexpr int cell = 64;
        constexpr int columns = 6;
        QImage marksPicture = canvas(columns * cell + 16, 5 * cell + 16, appearance);
        {
            QPainter painter(&marksPicture);
            const QList<Source> &sources = SourceInfo::allCases();
            for (qsizetype i = 0; i < sources.size(); ++i) {
                // Each 48-unit mark sits in the middle of a 64-unit cell. Source 7 falls in column
                // 1, row 1, at (80, 80). The canvas has five rows, so a 31st source would start at
                // y = 336, just below the picture.
                const QRectF place(8 + (i % columns) * cell + 8, 8 + (i / columns) * cell + 8, 48, 48);
                AppIcon::paint(painter, place, bundleID(sources[i]), palette);
            }
        }

        const QList<SectionHead::Content> heads{
            {QStringLiteral("Calculator"), std::nullopt, QStringLiteral("plus.forwardslash.minus"), std::nullopt},
            {QStringLiteral("Mail"), QStringLiteral("com.apple.mail"), std::nullopt, 12},
            {QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"), QStringLiteral("tag.fill"), 0},
            {QStringLiteral("Bookmarks"), QStringLiteral("org.mozilla.firefox"), QStringLiteral("globe"), 3},
        };
        QImage headsPicture = canvas(320, 40 + 28 * int(heads.size()), appearance);
        {
            QPainter painter(&headsPicture);
            const QRectF card(10, 10, 300, 20 + 28 * heads.size());
            Panel::paintFill(painter, card, 14, false, palette);
            for (qsizetype i = 0; i < heads.size(); ++i)
                SectionHead::paint(painter, QRectF(24, 20 + 28 * i, 272, 20), heads[i], palette);
            // The border comes last so that neither the fill nor the heads cover it.
            Panel::paintBorder(painter, card, 14, false, palette);
        }

        const QString suffix = QStringLiteral("-%1").arg(QLatin1StringView(appearance.name));
        Screenshot::save(marksPicture, QStringLiteral("marks") + suffix);
        Screenshot::save(headsPicture, QStringLiteral("section-heads") + suffix);
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
