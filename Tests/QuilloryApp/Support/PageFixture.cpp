#include "PageFixture.h"

#include <QApplication>
#include <QFontDatabase>

namespace {

// The font every page test draws with: one that the set-up script installs.
const QString fontFolder = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
const QString fontFamily = QStringLiteral("DejaVu Sans");
constexpr int fontPoints = 10;

// Adds the pinned font's files to the application's fonts once; no when one is missing.
bool loadFont()
{
    static const bool loaded = [] {
        for (const QString &file : {QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-Bold.ttf")}) {
            if (QFontDatabase::addApplicationFont(fontFolder + file) < 0)
                return false;
        }
        return true;
    }();
    return loaded;
}

} // namespace

void PageFixture::Test::SetUp()
{
    ModelFixture::Test::SetUp();
    locale = QLocale();
    font = QApplication::font();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(loadFont()) << "the font files of fonts-dejavu-core are missing from " << fontFolder.toStdString();
    QFont pinned(fontFamily, fontPoints);
    pinned.setStyleStrategy(QFont::NoFontMerging);
    QApplication::setFont(pinned);
    clock.set(instant);
    model = make({QStringLiteral("--demo")});
    spin();
}

void PageFixture::Test::TearDown()
{
    model.reset();
    QApplication::setFont(font);
    QLocale::setDefault(locale);
    ModelFixture::Test::TearDown();
}
