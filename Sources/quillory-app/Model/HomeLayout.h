#pragma once

#include "Model/HomeCardID.h"
#include "Model/Observed.h"

#include <QList>
#include <QObject>

class Defaults;

// Which cards Home shows and in what order, kept in the user defaults outside a demo run, and
// whether Home is being customized.
class HomeLayout : public QObject {
    Q_OBJECT
public:
    using CardList = QList<HomeCardID>;

    HomeLayout(bool demo, Defaults &defaults, QObject *parent = nullptr);

    // A card dragged onto another: after it when dragged down, before it when dragged up.
    void moveHomeCard(HomeCardID card, HomeCardID onto);
    void moveHomeCard(HomeCardID card, bool toTop);
    void removeHomeCard(HomeCardID card);
    void addHomeCard(HomeCardID card);
    void resetHome();

    QUILLORY_OBSERVED_PRIVATE(CardList, homeCards, setHomeCards) = HomeCards::allCases();
    QUILLORY_OBSERVED(bool, customizingHome, setCustomizingHome) = false;

private:
    friend class AppModel;
    friend struct ModelSeam;

    // Reads the stored cards; a card the stored list lacks and was never removed goes last.
    void loadHome();
    void saveHome();

    const bool demo;
    Defaults &defaults;
};
