#pragma once

#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Home/CardPiece.h"

#include <QLocale>

// The Home cards' tables: a small index the test seeds, UTC as the machine's zone, en_US, and the
// clock on Wednesday 12 March 2025, 10:00 UTC.
namespace RowCardFixture {

inline Date utc(int month, int day, int hour = 0, int minute = 0)
{
    return ModelFixture::at("UTC", 2025, month, day, hour, minute);
}

// One piece as a line of text, so a card's content reads as a short list.
using ::describe;

inline QStringList describe(const QList<CardPiece> &pieces)
{
    QStringList lines;
    for (const CardPiece &piece : pieces)
        lines.append(::describe(piece));
    return lines;
}

class Test : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock.set(utc(3, 12, 10));
    }

    void TearDown() override
    {
        model.reset();
        QLocale::setDefault(locale);
        ModelFixture::Test::TearDown();
    }

    // Seeds the items, connecting their sources and `connected`, and starts the model; a second
    // start begins again on an empty index.
    AppModel &start(const QList<Item> &items, const QSet<Source> &connected = {})
    {
        if (model) {
            model.reset();
            for (const QString &file : QDir(folder).entryList({QStringLiteral("index.db*")}, QDir::Files))
                QFile::remove(folder + QLatin1Char('/') + file);
        }
        seed(items, connected);
        model = make();
        spin();
        return *model;
    }

    ModelFixture::ScopedMachineZone machineZone{"UTC"};
    std::unique_ptr<AppModel> model;

private:
    QLocale locale;
};

} // namespace RowCardFixture
