#pragma once

#include "Model/Item.h"

#include <QList>
#include <QString>

// Items of one app on one day (and, for Notes, in one folder), folded into one Stream row.
struct ItemStack {
    QString id;       // the stack key all its items share
    Source source = Source::calendar;
    QString place;    // the Notes folder; empty for every other source
    QList<Item> items; // in input order, newest first when the input is; never empty

    const Item &newest() const { return items.first(); }
    qsizetype count() const { return items.size(); }
    // "12 files in Dropbox", "4 notes in Recipes", "3 Pages documents".
    QString label() const;

    bool operator==(const ItemStack &) const = default;
};

size_t qHash(const ItemStack &stack, size_t seed = 0);
