#include "PageFixture.h"

#include "Model/When.h"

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
    // The display zone outlives a model; texts worked out without one read it too.
    displayZone = When::zone();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    When::setZone(QTimeZone(zone));
    ASSERT_TRUE(loadFont()) << "the font files of fonts-dejavu-core are missing from " << fontFolder.toStdString();
    QFont pinned(fontFamily, fontPoints);
    pinned.setStyleStrategy(QFont::NoFontMerging);
    QApplication::setFont(pinned);
    clock.set(instant);
    if (starts == Start::demo) {
        model = make({QStringLiteral("--demo")});
        spin();
    }
}

void PageFixture::Test::TearDown()
{
    model.reset();
    QApplication::setFont(font);
    When::setZone(displayZone);
    QLocale::setDefault(locale);
    ModelFixture::Test::TearDown();
}

AppModel &PageFixture::Test::start(const QList<Item> &items, const QSet<Source> &connected)
{
    model.reset();
    for (const QString &file : QDir(folder).entryList({QStringLiteral("index.db*")}, QDir::Files))
        QFile::remove(folder + QLatin1Char('/') + file);
    seed(items, connected);
    model = make();
    spin();
    return *model;
}
