#pragma once

#include "Model/ItemStack.h"
#include "Model/StreamEntry.h"

#include <QList>
#include <QString>

#include <variant>

// One block of the Stream's grid: a run of cards (single items and closed stacks), or one open
// stack drawn as its own block. A run keeps its id while stacks open and close around it.
struct StreamRun {
    struct Cards {
        // How many open stacks stand before this run.
        int number = 0;
        QList<StreamEntry> entries;
        bool operator==(const Cards &) const = default;
    };
    struct Opened {
        ItemStack stack;
        bool operator==(const Opened &) const = default;
    };

    std::variant<Cards, Opened> value;

    bool isOpened() const { return std::holds_alternative<Opened>(value); }
    // Only for the matching case.
    const Cards &asCards() const { return std::get<Cards>(value); }
    const ItemStack &asOpened() const { return std::get<Opened>(value).stack; }

    // "run:" and the run number, or the open stack's id.
    QString id() const;

    // The runs of the entries, in one pass: an open stack ends the run before it and is followed
    // by its own items, which it draws itself and which are skipped here. With `lead`, run 0
    // exists and comes first even when empty (the page puts its due card there); otherwise no
    // run is empty.
    static QList<StreamRun> make(const QList<StreamEntry> &entries, bool lead);

    bool operator==(const StreamRun &) const = default;
};
