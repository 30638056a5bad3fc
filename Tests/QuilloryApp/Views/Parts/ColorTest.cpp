/*
 * Holds the colour helpers to two rules. A table of texts goes through Color::fromHex, and each
 * row expects either the colour read from it or the caller's fallback, so malformed and missing
 * texts pass through the same loop as good ones. The label colours are then derived from a
 * black-on-light and a white-on-dark palette, and have to keep the text colour while their alpha
 * falls from one to the next.
 */
#include "Views/Parts/Color.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

TEST(ColorTest, SevenCharacterTextsReadAsTheirLastSixHexDigits)
{
    // No accepted row expects this colour, so a result equal to it can only mean that the text was
    // refused.
    const QColor fallback(1, 2, 3);
    struct Case {
        std::optional<QString> hex;
        QColor expected;
    };
    const Case cases[] = {
        {QStringLiteral("#FF3B30"), QColor(255, 59, 48)},
        {QStringLiteral("#ff3b30"), QColor(255, 59, 48)},
        // The first character is not looked at.
        {QStringLiteral("xFF3B30"), QColor(255, 59, 48)},
        {QStringLiteral("\u00e9FF3B30"), QColor(255, 59, 48)},
        // A combining accent makes one character with its letter.
        {QStringLiteral("e\u0301FF3B30"), QColor(255, 59, 48)},
        {QStringLiteral("#+0A84F"), QColor(0x00, 0xA8, 0x4F)},
        // A negative number is its 64-bit two's complement: -1 is all ones.
        {QStringLiteral("#-00001"), QColor(255, 255, 255)},
        {QStringLiteral("#-10000"), QColor(0xFF, 0x00, 0x00)},
        {std::nullopt, fallback},
        {QString(), fallback},
        {QStringLiteral("#FFF"), fallback},
        {QStringLiteral("#FF3B30FF"), fallback},
        {QStringLiteral("#FF3B3G"), fallback},
        {QStringLiteral("#FF 3B3"), fallback},
        {QStringLiteral("#+-FFFF"), fallback},
        {QStringLiteral("#--FFFF"), fallback},
        {QStringLiteral("#FFFF+F"), fallback},
        {QStringLiteral("#0x3B30"), fallback},
        // Fullwidth digits are not ASCII hexadecimal.
        {QStringLiteral("#\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10"), fallback},
        // Seven UTF-16 units, but six characters.
        {QStringLiteral("#FF3Be\u0301"), fallback},
    };
    for (const Case &c : cases) {
        const QColor color = Color::fromHex(c.hex, fallback);
        EXPECT_EQ(color.rgba(), c.expected.rgba()) << (c.hex ? c.hex->toStdString() : "(none)");
        if (c.expected != fallback) {
            EXPECT_EQ(color.alpha(), 255);
        }
    }
}

TEST(ColorTest, LabelColoursFollowTheAppearanceFromStrongestToFaintest)
{
    QPalette light;
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::WindowText, Qt::white);
    for (const QPalette &palette : {light, dark}) {
        const QColor text = palette.color(QPalette::WindowText);
        const QList<QColor> roles{Color::primary(palette), Color::secondary(palette), Color::tertiary(palette), Color::quaternary(palette)};
        for (qsizetype i = 0; i < roles.size(); ++i) {
            // rgb() leaves the alpha out, so a translucent role still equals the opaque text
            // colour here. The fading is measured separately below, and strictly: two neighbours
            // with the same alpha fail.
            EXPECT_EQ(roles[i].rgb(), text.rgb());
            if (i > 0) {
                EXPECT_LT(roles[i].alpha(), roles[i - 1].alpha());
            }
        }
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
