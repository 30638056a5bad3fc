// The order and choice of the Home cards, kept in the user defaults.
#include "Model/HomeLayout.h"

#include "Defaults.h"

HomeLayout::HomeLayout(bool demo, Defaults &defaults, QObject *parent) : QObject(parent), demo(demo), defaults(defaults) {}

void HomeLayout::loadHome()
{
    if (demo)
        return;
    const std::optional<QStringList> saved = defaults.textList(QStringLiteral("home.cards"));
    if (!saved)
        return;
    // Without a stored removed list the set is empty, so each card the saved list lacks comes back
    // at the end.
    const QStringList removedList = defaults.textList(QStringLiteral("home.removed")).value_or(QStringList());
    const QSet<QString> removed(removedList.cbegin(), removedList.cend());
    CardList cards;
    for (const QString &text : *saved) {
        // Text that names no card and a second mention of the same card are both dropped, so the
        // list keeps its rule of holding a card at most once.
        const std::optional<HomeCardID> card = HomeCards::fromRaw(text);
        if (card && !cards.contains(*card))
            cards.append(*card);
    }
    for (HomeCardID card : HomeCards::allCases()) {
        if (!cards.contains(card) && !removed.contains(HomeCards::rawValue(card)))
            cards.append(card);
    }
    setHomeCards(cards);
}

void HomeLayout::saveHome()
{
    if (demo)
        return;
    QStringList shown;
    for (HomeCardID card : homeCards())
        shown.append(HomeCards::rawValue(card));
    // The removed list is everything not shown. Storing it lets loadHome() tell a card the user
    // took away from one that neither list knows, which it appends.
    QStringList removed;
    for (HomeCardID card : HomeCards::allCases()) {
        if (!homeCards().contains(card))
            removed.append(HomeCards::rawValue(card));
    }
    defaults.set(QStringLiteral("home.cards"), shown);
    defaults.set(QStringLiteral("home.removed"), removed);
}

void HomeLayout::moveHomeCard(HomeCardID card, HomeCardID onto)
{
    if (card == onto)
        return;
    // Both positions are taken before the removal, which is what makes the direction matter. In A
    // B C D, A onto C inserts at 2 in B C D and gives B C A D, after C; D onto B inserts at 1 and
    // gives A D B C, before B.
    const qsizetype from = homeCards().indexOf(card);
    const qsizetype to = homeCards().indexOf(onto);
    if (from < 0 || to < 0)
        return;
    CardList cards = homeCards();
    cards.removeAt(from);
    cards.insert(to, card);
    setHomeCards(cards);
    saveHome();
}

void HomeLayout::moveHomeCard(HomeCardID card, bool toTop)
{
    // A card that is not shown must stay out; without this test the move would add it.
    if (!homeCards().contains(card))
        return;
    CardList cards = homeCards();
    cards.removeAll(card);
    if (toTop)
        cards.prepend(card);
    else
        cards.append(card);
    setHomeCards(cards);
    saveHome();
}

void HomeLayout::removeHomeCard(HomeCardID card)
{
    CardList cards = homeCards();
    cards.removeAll(card);
    setHomeCards(cards);
    saveHome();
}

void HomeLayout::addHomeCard(HomeCardID card)
{
    if (homeCards().contains(card))
        return;
    setHomeCards(homeCards() + CardList{card});
    saveHome();
}

void HomeLayout::resetHome()
{
    setHomeCards(HomeCards::allCases());
    saveHome();
}
