#pragma once

#include "Model/Item.h"

#include <QList>
#include <QString>

#include <optional>

// What the user chose on a page that lists items beside a detail pane: the app its filter narrows
// the list to, and the item the pane shows. Both start empty with each page; the pick outlives a
// change of filter, for when its item is listed again.
class ListChoice {
public:
    // The chosen app while it is one of the `sources` the filter offers and there are two or more of
    // them. An app disconnected since it was chosen, or left as the only one, narrows nothing: with
    // the filter gone there would be no way back to the others.
    std::optional<Source> narrowing(const QList<Source> &sources) const;
    // A filter's choice; none for all of them. The pick stays.
    void choose(const std::optional<Source> &source) { chosen = source; }

    const std::optional<QString> &picked() const { return pick; }
    // Picks the item, or lets go of it when it is the one picked.
    void toggle(const QString &id);
    void pickOnly(const std::optional<QString> &id) { pick = id; }
    void close() { pick.reset(); }

private:
    std::optional<Source> chosen;
    std::optional<QString> pick;
};
