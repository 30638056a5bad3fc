/*
 * Converts between home cards and their text keys through one array indexed by enum value.
 * allCases() casts each index back to a card and fromRaw() searches that list, so the array must
 * keep the enum's order: index 6, "clocks", is HomeCardID::clocks.
 */
#include "Model/HomeCardID.h"

#include <array>

namespace {

constexpr std::array<const char *, 12> raws{"today",   "due",    "alerts",     "messages", "mail",      "phone",
                                            "clocks",  "alarms", "calculator", "recent",   "readLater", "photos"};

} // namespace

QString HomeCards::rawValue(HomeCardID card)
{
    return QLatin1String(raws.at(size_t(card)));
}

std::optional<HomeCardID> HomeCards::fromRaw(const QString &text)
{
    for (HomeCardID card : allCases()) {
        if (rawValue(card) == text)
            return card;
    }
    return std::nullopt;
}

const QList<HomeCardID> &HomeCards::allCases()
{
    static const QList<HomeCardID> cards = [] {
        QList<HomeCardID> all;
        for (size_t i = 0; i < raws.size(); ++i)
            all.append(HomeCardID(i));
        return all;
    }();
    return cards;
}
