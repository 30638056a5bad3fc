#pragma once

#include "Index/Listing.h"
#include "Model/Item.h"

#include <QList>

#include <algorithm>
#include <functional>
#include <utility>

class Index;

// A list of items read a stretch at a time: how many it holds in all, and its items in a
// stretch of it, in order. A read after the index changed may give fewer.
struct ItemPages {
    qsizetype count = 0;
    std::function<QList<Item>(Stretch stretch)> read;

    QList<Item> all() const { return read ? read(Stretch{}) : QList<Item>(); }

    // The items of the index's rows, in their order, read a stretch at a time.
    static ItemPages ofRows(const Index &index, QList<qint64> rows);
};

// Groups of rows under their heads, read a stretch at a time: the rows of every group one
// after another, each group's from where its first stands. A stretch that lost a row since
// the groups were counted reads as none, so that every row read stands under its own head.
template <typename Head>
struct Sections {
    QList<Head> heads;
    QList<qsizetype> starts;
    ItemPages rows;

    // The group of the `at`-th row, and whether it stands first in it.
    qsizetype groupOf(qsizetype at) const { return std::upper_bound(starts.cbegin(), starts.cend(), at) - starts.cbegin() - 1; }
    bool first(qsizetype at) const { return std::binary_search(starts.cbegin(), starts.cend(), at); }
    // Each group's rows, read whole.
    QList<QList<Item>> whole() const
    {
        const QList<Item> items = rows.all();
        QList<QList<Item>> groups;
        for (qsizetype at = 0; at < items.size(); ++at) {
            if (first(at))
                groups.append(QList<Item>());
            groups.last().append(items.at(at));
        }
        return groups;
    }

    // The groups' rows one after another, the items read a stretch at a time from the pages of
    // those rows.
    static Sections of(QList<std::pair<Head, QList<qint64>>> groups, const std::function<ItemPages(QList<qint64>)> &pagesOf)
    {
        Sections body;
        QList<qint64> rows;
        for (auto &[head, of] : groups) {
            body.heads.append(std::move(head));
            body.starts.append(rows.size());
            rows += of;
        }
        const ItemPages pages = pagesOf(std::move(rows));
        body.rows = ItemPages{pages.count, [pages](Stretch stretch) {
                                  const qint64 from = std::clamp<qint64>(stretch.offset, 0, pages.count);
                                  const qint64 asked = stretch.limit < 0 ? pages.count - from : std::min<qint64>(stretch.limit, pages.count - from);
                                  QList<Item> items = pages.read(stretch);
                                  return items.size() == asked ? items : QList<Item>();
                              }};
        return body;
    }
};
