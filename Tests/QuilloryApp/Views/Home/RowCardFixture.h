#pragma once

#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Home/CardPiece.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"

#include <QLocale>

#include <algorithm>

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

// A Home row as a card shows it: the row, and where it lies in the card.
struct ShownRow {
    HomeRow row;
    QRect rect;
    // Its list shows, and the row lies inside the card.
    bool visible = false;
};

// The Home rows a card shows, from the top.
inline QList<ShownRow> shownRows(const QWidget &card)
{
    QList<RowListView *> lists = card.findChildren<RowListView *>();
    std::sort(lists.begin(), lists.end(), [&card](const QWidget *a, const QWidget *b) { return a->mapTo(&card, QPoint()).y() < b->mapTo(&card, QPoint()).y(); });
    QList<ShownRow> shown;
    for (const RowListView *list : std::as_const(lists)) {
        for (int at = 0; at < list->rowModel().rowCount(); ++at) {
            const HomeRow *row = list->rowModel().row(at).as<HomeRow>();
            if (!row)
                continue;
            const QRect rect = list->visualRect(list->rowModel().index(at));
            const QRect inCard(list->viewport()->mapTo(&card, rect.topLeft()), rect.size());
            shown.append({*row, inCard, list->isVisible() && card.rect().contains(inCard)});
        }
    }
    return shown;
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
