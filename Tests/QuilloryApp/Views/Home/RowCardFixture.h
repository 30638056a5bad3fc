#pragma once

#include "QuilloryApp/Support/PageFixture.h"

#include "Model/AlertList.h"
#include "Model/AppModel.h"
#include "Model/WriteBacks.h"
#include "Views/Home/AlertsCard.h"
#include "Views/Home/CardPiece.h"
#include "Views/Home/DueCard.h"
#include "Views/Home/FeedCard.h"
#include "Views/Home/PhotosCard.h"
#include "Views/Home/ReadLaterCard.h"
#include "Views/Home/RecentCard.h"
#include "Views/Home/TodayCard.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"

#include <algorithm>

// The Home cards' tables: a small index the test seeds, on Wednesday 12 March 2025, 10:00 in UTC.
namespace RowCardFixture {

using PageFixture::utc;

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

class Test : public PageFixture::Test {
protected:
    Test() : PageFixture::Test(PageFixture::utcMorning, PageFixture::Start::seeded) {}
};

// The cards as Home makes them, from the model's parts.
inline TodayCard todayCard(AppModel &model)
{
    return TodayCard(model.days(), model.items(), model.sources(), model.time(), model.actions());
}

inline DueCard dueCard(AppModel &model)
{
    return DueCard(model.days(), model.sources(), model.time(), model.actions());
}

inline AlertsCard alertsCard(AppModel &model)
{
    return AlertsCard(model.alerts(), model.actions(), model.time());
}

inline FeedCard feedCard(AppModel &model, HomeCardID card)
{
    return FeedCard(model.items(), model.sources(), model.time(), model.actions(), card);
}

inline RecentCard recentCard(AppModel &model)
{
    return RecentCard(model.items(), model.sources(), model.time(), model.actions());
}

inline ReadLaterCard readLaterCard(AppModel &model)
{
    return ReadLaterCard(model.items(), model.sources(), model.time(), model.actions());
}

inline PhotosCard photosCard(AppModel &model, qreal width)
{
    return PhotosCard(model.items(), model.sources(), width);
}

} // namespace RowCardFixture
