#pragma once

#include "Connectors/Provider.h"
#include "Model/Shelf.h"
#include "Model/Source.h"
#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ItemActions;
class Navigation;
class PhoneSync;
class SourceControl;
class SourceStatus;
class TaskQueue;

// The Connections page worked out from the model each time it is asked: the header, the cards
// of an outside step still to take, the five shelves of connector cards, the accounts, the apps
// only opened, what switching on will ask, and the footer. It keeps nothing; every control
// calls the model's parts or its operations.
class ConnectionsPage {
public:
    // How a text is set: the page's plain, secondary and tertiary colours, the tint, and the
    // colours of a good and a worrying state.
    enum class Tone : quint8 { primary, secondary, tertiary, tint, green, orange };

    struct PhoneButton {
        bool onPhone = false;
        QString symbol;
        QString tooltip;
        QString accessibleName;
    };
    struct ConnectorCard {
        Source source = Source::calendar;
        QString name;
        QString bundleID;
        bool installed = false;
        bool on = false;
        // The status line; a link opens the source's settings.
        QString status;
        Tone tone = Tone::secondary;
        bool statusIsLink = false;
        // The switch reads on while the source is on or waits for its outside step.
        bool switchOn = false;
        bool switchEnabled = false;
        std::optional<PhoneButton> phone;
        QString tooltip;
    };
    struct ShelfSection {
        Shelf shelf = Shelf::plan;
        QString title;
        QList<ConnectorCard> cards;
        // The apps of the shelf this machine lacks; none when it has them all.
        std::optional<QString> note;
    };
    // DiskCard and ShortcutCard: the outside step one source still waits for.
    struct StepCard {
        Source source = Source::calendar;
        QString symbol;
        QString title;
        QString text;
        QString button;
    };
    struct AccountIcon {
        QString bundleID;
        bool enabled = false;
        QString help;
    };
    struct AccountCard {
        Provider provider = Provider::icloud;
        QString name;
        QString status;
        Tone tone = Tone::secondary;
        bool lit = false;
        QList<AccountIcon> icons;
        // The Add button, when the provider feeds nothing: whether it can be clicked.
        std::optional<bool> addEnabled;
    };
    struct LaunchTile {
        QString bundleID;
        QString name;
        bool installed = false;
        QString help;
        // Only the apps the user added can be removed.
        bool removable = false;
    };
    struct AskCard {
        QString title;
        QString line;
        QStringList icons;
    };

    // What only the model does.
    struct Operations {
        std::function<void()> addApps;
        std::function<void(const QString &bundleID)> removeApp;
        // The apps the user added, in their order.
        std::function<QStringList()> addedApps;
    };
    struct Parts {
        SourceStatus &sources;
        SourceControl &control;
        PhoneSync &phone;
        ItemActions &actions;
        Navigation &navigation;
        TaskQueue &tasks;
        Operations operations;
    };

    explicit ConnectionsPage(const Parts &parts);

    static QString title();
    static QString headline();
    static QString intro();

    std::optional<StepCard> diskCard() const;
    std::optional<StepCard> shortcutCard() const;
    QList<ShelfSection> shelves() const;
    ConnectorCard card(Source source) const;
    // The card's context menu: the shared menu of the app.
    QList<MenuEntry> sourceMenu(Source source) const;

    static QString accountsTitle();
    QString accountsHint() const;
    static QString addAccountTitle();
    QList<AccountCard> accounts() const;
    QList<MenuEntry> accountMenu(Provider provider) const;

    static QString closedTitle();
    static QString closedHint();
    QList<LaunchTile> tiles() const;
    QList<MenuEntry> tileMenu(const LaunchTile &tile) const;
    static QString addAppTitle();
    static QString addAppHelp();

    QString asksTitle() const;
    QList<AskCard> asks() const;

    QString footerCount() const;
    static QString footerText();
    static QString homeTitle();

    // ---- What the controls do ----
    void setConnected(Source source, bool on) const;
    void openSettings(Source source) const;
    void togglePhone(Source source) const;
    void openAccounts() const;
    void open(const QString &bundleID) const;
    void remove(const QString &bundleID) const;
    void addApps() const;
    void goHome() const;

private:
    // The sources the provider's accounts feed, in catalogue order.
    QList<Source> fed(Provider provider) const;
    bool installed(Source source) const;

    Parts parts;
    // Gone with the model, after which the controls do nothing.
    QPointer<SourceStatus> model;
};

QString rawValue(ConnectionsPage::Tone tone);
