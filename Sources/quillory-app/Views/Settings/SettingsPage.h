#pragma once

#include "LanguageModel.h"
#include "Model/HomeCardID.h"
#include "Model/Source.h"
#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>


#include <functional>
#include <optional>

class AgentDesk;
class ClockStore;
class Defaults;
class DisplayTime;
class HomeLayout;
class ItemActions;
class Keys;
class ModelChanges;
class Navigation;
class PhoneSync;
class SourceControl;
class SourceStatus;
class StoredSettings;
class TaskQueue;
struct AgentAction;
struct CloudHold;
struct CloudStatus;
struct KeyCombo;
struct LinkedAccounts;
struct Date;

// The Settings page worked out from the model each time it is asked: its entries in order, each
// section with its header, rows and footer. The bound controls write the stored settings; every
// other control calls the model. It keeps only the login switch's state and note.
class SettingsPage final : public QObject {
    Q_OBJECT

public:
    // How a text is set: the primary colour, the secondary and tertiary ones, and orange for a
    // warning.
    enum class Tone : quint8 { plain, secondary, tertiary, orange };

    // How long the Home card rows glide to their new places, in seconds: after Reset or a drop,
    // and after a card is switched on or off. A move picked from a row's menu is at once.
    static constexpr double moveSpring = 0.3;
    static constexpr double switchSpring = 0.25;

    struct Button {
        // The widget's object name.
        QString name;
        QString title;
        bool enabled = true;
        QString help;
        std::function<void()> action;
        // How long the rows the action moves take to glide to their new places, in seconds;
        // zero for at once.
        double spring = 0;
    };
    struct Choice {
        QString title;
        QString raw;
    };
    struct Chip {
        QString id;
        QString title;
        QString help;
        std::function<void()> remove;
    };

    struct Row {
        enum class Kind : quint8 {
            // A switch: `label`, below it `text` when set; `on`.
            toggle,
            // A menu of `choices` labelled `label`, showing the choice whose raw value is `value`.
            picker,
            // The same as joined segments.
            segmented,
            // A text field labelled `label` holding `value`.
            field,
            // `text` in the callout font, in `tone`.
            note,
            // `label` (with `symbol` before it), then `text` in `tone` and the buttons.
            line,
            // A Home card: `label` is its title, `icons` its apps, `on` whether it is on Home.
            homeCard,
            // The display zone: `label`, `text` and the zone button.
            zone,
            // The world clocks: `label` and one chip per city, then the button that opens the
            // city finder; `choose` adds the city picked there.
            chips,
            // What agents may do in one app: `icons` and `label`, a menu of `choices` at `value`.
            reach,
            // One logged agent action: the time in `label`, the agent in `text`, the line in
            // `value`, then "Undone" in `status` or an Undo button.
            activity,
            // The keyboard shortcut editor.
            keys,
        };
        Kind kind = Kind::line;
        QString name;
        QString label;
        QString text;
        Tone tone = Tone::secondary;
        QString symbol;
        QString value;
        QString status;
        bool on = false;
        bool enabled = true;
        QList<Choice> choices;
        QList<Button> buttons;
        QStringList icons;
        QList<Chip> chips;
        QList<MenuEntry> menu;
        // Switches and Home cards: the new state the user set.
        std::function<void(bool)> flip;
        // Pickers, segments, fields and reach: the raw value or text the user chose.
        std::function<void(const QString &)> choose;
    };

    struct Section {
        QString name;
        QString header;
        // The small button on the header's trailing side.
        std::optional<Button> headerButton;
        QList<Row> rows;
        std::optional<QString> footer;
    };

    // What the page reads and acts through.
    struct Parts {
        Defaults &defaults;
        ModelChanges &changes;
        SourceStatus &sources;
        SourceControl &control;
        HomeLayout &home;
        DisplayTime &time;
        ClockStore &clocks;
        ItemActions &actions;
        Navigation &navigation;
        PhoneSync &phone;
        Keys &keys;
        TaskQueue &tasks;
        bool demo = false;
        // The agent desk, null while there is none.
        std::function<AgentDesk *()> agents;
        // The app icons a Home card shows.
        std::function<QStringList(HomeCardID card)> cardIcons;
    };

    explicit SettingsPage(const Parts &parts, QObject *parent = nullptr);
    ~SettingsPage() override;

    static QString title();
    QList<Section> sections() const;

    // ---- What the controls do that is more than a call ----
    // The login switch: the login item on or off, then the switch shows its real state. A demo
    // run only flips the switch.
    void setLogin(bool on);
    bool atLogin() const { return loginOn; }
    const std::optional<QString> &loginNote() const { return loginText; }
    // Whether a Home card row takes a drop of that text, and the drop itself: moves the card
    // the text names onto the row's card. No when refused.
    bool acceptsDrop(HomeCardID row, const QString &text) const;
    bool drop(HomeCardID row, const QString &text);
    // Reads every connected app again, one after another, in catalogue order.
    void readEveryAppAgain();
    // The Agents section came on screen.
    void agentsShown();

    // ---- Wordings ----
    static QString emptyNote(const QStringList &names);
    static QString countText(qsizetype connected, qsizetype waiting);
    static QString providerList(const LinkedAccounts &accounts);
    static QString statusText(const CloudStatus &status, const std::optional<CloudHold> &hold, Date now);
    static QString phoneAppList(const QStringList &names);
    // From the bundle information.
    static QString versionLine();
    static QString reachHeader(bool agents, bool siri);
    static QString activityHeader(bool agents, bool siri);
    // Today's time alone, another day's month and day before it, in the display zone.
    static QString activityTime(Date at, Date now);
    static QString cityName(const QString &zoneID);
    static QString cityFinderTitle();
    static QString quickAddNote(LanguageModel::Availability availability);
    static QString quickHideLabel(const std::optional<KeyCombo> &combo);
    static QString quickHideNote(const std::optional<KeyCombo> &combo);
    static QString pausedText();

signals:
    // Something the page shows changed.
    void changed();

private:
    Section general() const;
    Section home() const;
    Section time() const;
    Section quickAdd() const;
    Section connections() const;
    Section iPhone() const;
    QList<Section> agents() const;
    Section privacy() const;
    Section quickHide() const;
    Section keys() const;
    Section about() const;
    Row homeRow(HomeCardID card, bool on) const;
    Row activityRow(const AgentAction &action) const;
    // Sets the page on Connections with an empty search.
    void openConnections() const;

    Parts parts;
    // Null once the model has gone; the page shows nothing then and its controls do nothing.
    QPointer<SourceStatus> model;
    StoredSettings *stored;
    bool loginOn = false;
    std::optional<QString> loginText;
};

QString rawValue(SettingsPage::Tone tone);
QString rawValue(SettingsPage::Row::Kind kind);
