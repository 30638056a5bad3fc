#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Model/ItemPages.h"
#include "Plans/Plan.h"

#include <algorithm>
#include <optional>

class DayQueries;
class ItemActions;
class ItemQueries;
class PlanRunner;
class SourceStatus;

// The page of one source app, worked out from the model each time it is asked: the head with
// its subtitle and the ways to open the app, the clean-up offer of four apps, and one of five
// bodies. It keeps nothing.
class AppListPage {
public:
    enum class Body : quint8 { calendar, reminders, contacts, photos, grouped };

    // The offer of a clean-up plan of the page's app, for the Plans page.
    struct Cleanup {
        QString label;
        // Whether the plan would change anything.
        bool enabled = false;
        // Why there is nothing to do.
        QString none;

        QString help() const;
    };
    // The head of a titled group of rows: a container's recent items, or a reminders list.
    struct Group {
        QString name;
        // The list's colour; reminders only.
        std::optional<QString> colorHex;
        // Every item of the group, of which at most `groupRows` show.
        qsizetype count = 0;
        bool operator==(const Group &) const = default;
    };
    struct Day {
        Date day;
        int offset = 0;
        bool operator==(const Day &) const = default;
    };
    template <typename Head>
    using Sections = ::Sections<Head>;
    struct Photos {
        ItemPages favorites;
        ItemPages latest;
        // Only with favourites.
        std::optional<QString> favoritesLabel;
        QString latestLabel;
    };

    static constexpr int recentLimit = 2000;
    static constexpr int groupRows = 200;
    static constexpr int days = 30;
    // The least width of the Photos page's tiles.
    static constexpr double photoSize = 132;

    // What the page reads and acts through.
    struct Parts {
        const SourceStatus &sources;
        const ItemQueries &items;
        const DayQueries &days;
        ItemActions &actions;
        PlanRunner &plans;
    };

    AppListPage(const Parts &parts, Source source);

    Source source() const { return shown; }
    QString title() const;
    QString subtitle() const;
    // Whether this machine has the app; without it there is no way to open it.
    bool installed() const;
    // The head's second line.
    QString headLine() const;
    // The icon's help: "Open " and the name when installed, else empty.
    QString iconHelp() const;
    // The title of both Open buttons, and the head button's help; none when not installed.
    std::optional<QString> openTitle() const;
    std::optional<QString> openHelp() const;
    void openApp() const;

    // The offer, worked out from the titles of the app's items: only the finished reminders are
    // read whole for it.
    std::optional<Cleanup> cleanup() const;
    // The plan itself, made from every item it may change.
    std::optional<Plan> cleanupPlan() const;
    // Hands the plan to the Plans page, when it changes anything.
    void draft() const;

    Body body() const;
    Sections<Day> calendarBody() const;
    Sections<Group> remindersBody() const;
    ItemPages contactsBody() const;
    Photos photosBody() const;
    Sections<Group> groupedBody() const;
    // The grouped body's empty state.
    QString nothingYet() const;

private:
    // The groups' rows one after another, read from the index a stretch at a time.
    template <typename Head>
    Sections<Head> sections(QList<std::pair<Head, QList<qint64>>> groups) const;

    Parts parts;
    Source shown;
};
