/*
 * Works out what the Connections page shows as plain values, reading the source status, phone sync
 * and installed apps afresh on each call. card() turns one source's state into a connector card
 * and shelves() groups those cards, while accounts() and accountMenu() both start from fed(), so a
 * provider's card and menu agree on what it feeds. The methods at the end carry clicks back to the
 * model's parts, each after checking that the model still exists. Nothing worked out here is
 * cached, so a caller has to ask again after a change.
 */
#include "Views/Connections/ConnectionsPage.h"

#include "CloudSync/Cloud.h"
#include "ListFormat.h"
#include "Model/ItemActions.h"
#include "Model/Navigation.h"
#include "Model/OpenOnlyApp.h"
#include "Model/PhoneSync.h"
#include "Model/SourceControl.h"
#include "Model/SourceStatus.h"
#include "Views/Parts/AppIcons.h"
#include "Views/Parts/SourceMenu.h"

#include <QLocale>

#include <algorithm>

namespace {

// Shared by openAccounts() and the first entry of accountMenu(), so both land on the Internet
// Accounts pane of System Settings.
const QString accountsLink = QStringLiteral("x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension");

// Tells what switching a source on will ask of the user; card() falls back to it for the tooltip.
// There is no default case, so a compiler that checks switches over enums can point out an
// unhandled kind, and the empty string at the end only serves a value outside the enum.
QString hint(Ask ask)
{
    switch (ask) {
    case Ask::prompt: return QStringLiteral("Asks once, the first time you switch it on");
    case Ask::automation: return QStringLiteral("macOS asks once to let Quillory read Notes");
    case Ask::fullDisk: return QStringLiteral("Needs Full Disk Access, one switch in System Settings");
    case Ask::shortcut: return QStringLiteral("Adds one shortcut to Shortcuts, one tap");
    case Ask::none: return QStringLiteral("Nothing to allow");
    }
    return QString();
}

// Counts in running text, grouped as the user's locale groups them.
QString localized(qint64 count)
{
    // A default-constructed QLocale is the application's default locale, so 1204 reads "1,204" in
    // US English and is grouped differently elsewhere.
    return QLocale().toString(count);
}

// Keeps the order of the sources, which is the order the icons of an ask card are listed in.
QStringList bundleIDs(const QList<Source> &sources)
{
    QStringList ids;
    for (Source source : sources)
        ids << bundleID(source);
    return ids;
}

} // namespace

// These words end up in the page's dump, in brackets after a status, so changing one changes the
// dumped text.
QString rawValue(ConnectionsPage::Tone tone)
{
    switch (tone) {
    case ConnectionsPage::Tone::primary: return QStringLiteral("primary");
    case ConnectionsPage::Tone::secondary: return QStringLiteral("secondary");
    case ConnectionsPage::Tone::tertiary: return QStringLiteral("tertiary");
    case ConnectionsPage::Tone::tint: return QStringLiteral("tint");
    case ConnectionsPage::Tone::green: return QStringLiteral("green");
    case ConnectionsPage::Tone::orange: return QStringLiteral("orange");
    }
    return QString();
}

// Copying the parts copies references and callbacks, not the model's objects, so those have to
// outlive their use here. The guarded pointer watches the source status alone and stands in for
// the whole model: once it is null, the controls leave the other references untouched.
ConnectionsPage::ConnectionsPage(const Parts &parts) : parts(parts), model(&parts.sources) {}

QString ConnectionsPage::title()
{
    return QStringLiteral("Connections");
}

QString ConnectionsPage::headline()
{
    return QStringLiteral("Connect your apps");
}

QString ConnectionsPage::intro()
{
    return QStringLiteral("Flip on any. Turn one off later and its copies here are deleted. Quillory only adds what you ask it to add.");
}

// A source that needs no app of its own counts as installed, so its switch is not blocked by a
// missing bundle.
bool ConnectionsPage::installed(Source source) const
{
    return !needsItsApp(source) || AppIcons::isInstalled(bundleID(source));
}

// Folds all sources waiting for Full Disk Access into one card, since a single switch in System
// Settings covers them. The card carries the first source by name, and there is no card when none
// waits.
std::optional<ConnectionsPage::StepCard> ConnectionsPage::diskCard() const
{
    QList<Source> waiting;
    for (Source source : parts.sources.waitingForDisk()) {
        // The waiting list also holds Freeform, which waits for its shortcut and has a card of its
        // own, so only sources that ask for disk access are kept.
        if (ask(source) == Ask::fullDisk)
            waiting << source;
    }
    if (waiting.isEmpty())
        return std::nullopt;
    // Sorting by name makes the app named on the card independent of the order in which the
    // sources started waiting. QString's operator compares character codes, not the locale's
    // alphabet.
    std::stable_sort(waiting.begin(), waiting.end(), [](Source a, Source b) { return appName(a) < appName(b); });
    // The list is not empty here, so this is zero or more. With Books, Mail and Safari waiting it
    // is 2 and the text starts "Books and 2 more need"; with Mail alone it is 0 and the text
    // starts "Mail needs".
    const qsizetype others = waiting.size() - 1;
    QString text = appName(waiting.first());
    if (others >= 1)
        text += QStringLiteral(" and ") + QString::number(others) + QStringLiteral(" more");
    text += others < 1 ? QStringLiteral(" needs") : QStringLiteral(" need");
    text += QStringLiteral(" Full Disk Access. Settings opens on the right page: turn on Quillory there, then come back.");
    return StepCard{waiting.first(), QStringLiteral("lock.open"), QStringLiteral("1 switch in Settings"), text, QStringLiteral("Open Settings")};
}

// Freeform shares the waiting list with the disk sources but is unlocked through Shortcuts, so its
// presence there is all this card depends on.
std::optional<ConnectionsPage::StepCard> ConnectionsPage::shortcutCard() const
{
    if (!parts.sources.waitingForDisk().contains(Source::freeform))
        return std::nullopt;
    return StepCard{Source::freeform, QStringLiteral("square.on.square"), QStringLiteral("1 tap in Shortcuts"),
                    QStringLiteral("Apple lets other apps into ") + appName(Source::freeform) +
                        QStringLiteral(" only through Shortcuts. Shortcuts shows Quillory's helper: click Add Shortcut there, then come back."),
                    QStringLiteral("Show again")};
}

// Returns one section for each shelf in catalogue order, even if it has no cards. The view builds
// its blocks from this list and later matches them by position, so leaving out an empty shelf
// would shift the ones after it.
QList<ConnectionsPage::ShelfSection> ConnectionsPage::shelves() const
{
    QList<ShelfSection> sections;
    for (Shelf shelf : ShelfInfo::allCases()) {
        ShelfSection section{shelf, rawValue(shelf), {}, std::nullopt};
        QStringList missing;
        for (Source source : SourceInfo::allCases()) {
            // The global qualifier is needed because the loop variable hides the function of the
            // same name.
            if (::shelf(source) != shelf)
                continue;
            // Only the "more" shelf hides apps that are missing from this Mac; the other shelves
            // keep their cards, marked "Not on this Mac". A source that is switched on stays
            // visible even without its app, so its card does not vanish while it is enabled.
            const bool shown = shelf != Shelf::more || !needsItsApp(source) || AppIcons::isInstalled(bundleID(source)) ||
                               parts.sources.enabled().contains(source);
            if (shown)
                section.cards << card(source);
            else
                missing << appName(source);
        }
        // Names end up in the missing list only on the "more" shelf, so the other sections keep an
        // empty note.
        if (!missing.isEmpty())
            section.note = ListFormat::conjunction(missing) + QStringLiteral(" join these once ") +
                           (missing.size() == 1 ? QStringLiteral("it's") : QStringLiteral("they're")) + QStringLiteral(" on this Mac.");
        sections << section;
    }
    return sections;
}

// Reads the source's state once into flags, then picks the status line from the first case that
// matches. The order of the cases is therefore their priority, and a new state has to be placed
// with that in mind.
ConnectionsPage::ConnectorCard ConnectionsPage::card(Source source) const
{
    ConnectorCard card;
    card.source = source;
    card.name = appName(source);
    card.bundleID = bundleID(source);
    card.installed = installed(source);
    card.on = parts.sources.enabled().contains(source);
    const bool waiting = parts.sources.waitingForDisk().contains(source);
    const bool busy = parts.sources.busy().contains(source);
    const bool needs = parts.sources.needsAccess().contains(source);
    // A source without an entry counts as not asked, so it is not taken for denied.
    const bool denied = parts.sources.access().value(source, Access::notAsked) == Access::denied;

    // A missing app outranks everything else, as no permission or count helps until it is there.
    // Busy comes next: a source being read shows "Reading…" even if it also needs access.
    if (!card.installed) {
        card.status = QStringLiteral("Not on this Mac");
        card.tone = Tone::tertiary;
    } else if (busy) {
        card.status = QStringLiteral("Reading\u2026");
    } else if (waiting) {
        card.status = source == Source::freeform ? QStringLiteral("Waiting for Add Shortcut") : QStringLiteral("Waiting for the switch in Settings");
        card.tone = Tone::tint;
    } else if (source == Source::freeform && (needs || (denied && !card.on))) {
        // Has to come before the general access cases: Freeform's way in is its shortcut, so the
        // text about System Settings would send the user to the wrong place. A denied Freeform
        // that is off lands here, and so does one that needs access, on or off.
        card.status = QStringLiteral("Needs its shortcut: add it again");
        card.tone = Tone::tint;
        card.statusIsLink = true;
    } else if (needs) {
        card.status = card.on ? QStringLiteral("Needs access: allow in Settings") : QStringLiteral("Allow in System Settings");
        card.tone = Tone::tint;
        card.statusIsLink = true;
    } else if (denied && !card.on) {
        // A denial matters here only while the source is off. One that is on and denied, but not
        // listed as needing access, falls through to its count.
        card.status = QStringLiteral("Allow in System Settings");
        card.tone = Tone::tint;
        card.statusIsLink = true;
    } else if (!card.on) {
        card.status = blurb(source);
    } else if (const int count = parts.sources.counts().value(source, 0); count != 0) {
        // The cases from here on apply to a source that is on. A count of 12 gives "12" and the
        // noun for 12; a count of zero gives the known reason for finding nothing, or else "0" and
        // the noun.
        card.status = localized(count) + QLatin1Char(' ') + noun(source, count);
    } else if (const QString why = parts.sources.whyNone().value(source); !why.isEmpty()) {
        card.status = why;
    } else {
        card.status = QStringLiteral("0 ") + noun(source, 0);
    }

    // The switch already reads on while the outside step is pending, though the source itself is
    // not on yet. With a source that is waiting, switchOn is true and on is false.
    card.switchOn = card.on || waiting;
    // Locked during a read, so the source cannot be flipped while it is busy.
    card.switchEnabled = card.installed && !busy;
    // The button appears only if the source is on, is of a kind that travels, and phone sync
    // itself is on; otherwise the choice would have no effect to show.
    if (card.on && Cloud::travels(source) && parts.phone.syncOn()) {
        const bool onPhone = !parts.phone.syncOff().contains(source);
        card.phone = PhoneButton{onPhone, onPhone ? QStringLiteral("iphone") : QStringLiteral("iphone.slash"),
                                 onPhone ? QStringLiteral("On your iPhone too. Click to keep ") + card.name + QStringLiteral(" on this Mac only.")
                                         : QStringLiteral("This Mac only. Click to show ") + card.name + QStringLiteral(" on your iPhone too."),
                                 onPhone ? QStringLiteral("Shown on iPhone") : QStringLiteral("Kept off iPhone")};
    }
    const QString why = parts.sources.whyNone().value(source);
    // The reason for an empty result replaces the permission hint only while the source is on and
    // its count is zero, so an old reason does not linger beside a real count.
    card.tooltip = !why.isEmpty() && card.on && parts.sources.counts().value(source, 0) == 0 ? why : hint(ask(source));
    return card;
}

QList<MenuEntry> ConnectionsPage::sourceMenu(Source source) const
{
    if (!model)
        return {};
    // The menu is built from references into the model, which is why a vanished model yields an
    // empty list above.
    return SourceMenu({.control = parts.control, .sources = parts.sources, .navigation = parts.navigation, .actions = parts.actions, .tasks = parts.tasks}, source)
        .entries();
}

QString ConnectionsPage::accountsTitle()
{
    return QStringLiteral("Accounts");
}

QString ConnectionsPage::accountsHint() const
{
    return parts.sources.accounts().read != LinkedAccounts::Read::none
               ? QStringLiteral("Added in System Settings. They fill Apple's apps, and those fill Quillory")
               : QStringLiteral("Switch on Calendar, Contacts or Mail and Quillory shows which accounts fill them");
}

QString ConnectionsPage::addAccountTitle()
{
    return QStringLiteral("Add an account");
}

QList<Source> ConnectionsPage::fed(Provider provider) const
{
    // The set has no defined order, so the loop walks the catalogue and picks members from it,
    // which keeps icons and menu entries in the same order on every call.
    const QSet<Source> feeds = parts.sources.accounts().feeds.value(provider);
    QList<Source> sources;
    for (Source source : SourceInfo::allCases()) {
        if (feeds.contains(source))
            sources << source;
    }
    return sources;
}

// Makes a card for each provider, including those that feed nothing. A provider with sources is
// lit and has icons; one without gets an Add button instead.
QList<ConnectionsPage::AccountCard> ConnectionsPage::accounts() const
{
    const LinkedAccounts &linked = parts.sources.accounts();
    QList<AccountCard> cards;
    for (Provider provider : ProviderInfo::allCases()) {
        const QList<Source> sources = fed(provider);
        AccountCard card{provider, ProviderInfo::name(provider), {}, Tone::secondary, !sources.isEmpty(), {}, std::nullopt};
        if (linked.read == LinkedAccounts::Read::none) {
            card.status = QStringLiteral("Not checked yet");
            card.tone = Tone::tertiary;
        } else if (!sources.isEmpty() && linked.count.contains(provider)) {
            const int accounts = linked.count.value(provider);
            // With 2 accounts feeding 3 sources this reads "2 accounts · 3 apps". The case needs a
            // known count; without one, the next case names the apps instead.
            card.status = localized(accounts) + (accounts == 1 ? QStringLiteral(" account") : QStringLiteral(" accounts")) +
                          QStringLiteral(" \u00B7 ") + localized(sources.size()) + (sources.size() == 1 ? QStringLiteral(" app") : QStringLiteral(" apps"));
        } else if (!sources.isEmpty()) {
            QStringList names;
            for (Source source : sources)
                names << appName(source);
            card.status = QStringLiteral("Fills ") + ListFormat::conjunction(names);
        } else {
            card.status = ProviderInfo::brings(provider);
        }
        for (Source source : sources) {
            const bool on = parts.sources.enabled().contains(source);
            const QString name = appName(source);
            card.icons << AccountIcon{bundleID(source), on,
                                      on ? QStringLiteral("Fills ") + name + QStringLiteral(", which is on here")
                                         : QStringLiteral("Fills ") + name + QStringLiteral(". Switch ") + name + QStringLiteral(" on above to bring it in")};
        }
        // Left unset when the provider feeds something, which means no Add button at all.
        // Otherwise the button can be clicked only once accounts have been read, as until then an
        // existing account could simply be unknown.
        if (sources.isEmpty())
            card.addEnabled = linked.read != LinkedAccounts::Read::none;
        cards << card;
    }
    return cards;
}

QList<MenuEntry> ConnectionsPage::accountMenu(Provider provider) const
{
    const QList<Source> sources = fed(provider);
    const QString word = provider == Provider::other ? QStringLiteral("work or other") : ProviderInfo::name(provider);
    // The first entry opens the same settings pane either way; only its wording depends on whether
    // the provider already feeds a source. Each action copies the guarded pointer and refers to
    // the model's ItemActions directly, not to this page, so an open menu does not depend on the
    // page object.
    QList<MenuEntry> entries{MenuEntry::item(sources.isEmpty() ? QStringLiteral("Add a ") + word + QStringLiteral(" account")
                                                               : QStringLiteral("Change ") + ProviderInfo::name(provider) + QStringLiteral(" in System Settings"),
                                             [model = model, &actions = parts.actions] {
                                                 if (model)
                                                     actions.openURL(accountsLink);
                                             })};
    for (Source source : sources) {
        entries << MenuEntry::item(QStringLiteral("Open ") + appName(source), [model = model, &actions = parts.actions, id = bundleID(source)] {
            if (model)
                actions.open(id);
        });
    }
    return entries;
}

QString ConnectionsPage::closedTitle()
{
    return QStringLiteral("Open in their own apps");
}

QString ConnectionsPage::closedHint()
{
    return QStringLiteral("Apps that keep their data to themselves, one click away. Add Slack, Figma or any app you use.");
}

// Lists the built-in apps first and then the user's own in their stored order. The view compares
// this order to decide whether its tiles can stay.
QList<ConnectionsPage::LaunchTile> ConnectionsPage::tiles() const
{
    QList<LaunchTile> tiles;
    const auto tile = [](const QString &bundleID, const QString &name, const std::optional<QString> &why, bool removable) {
        const bool there = AppIcons::isInstalled(bundleID);
        // A missing app's message wins over the app's own explanation, and "Opens" with the name
        // is the last resort.
        return LaunchTile{bundleID, name, there,
                          !there ? name + QStringLiteral(" is not on this Mac") : why.value_or(QStringLiteral("Opens ") + name), removable};
    };
    for (const OpenOnlyApp &app : OpenOnlyApp::all())
        tiles << tile(app.bundleID, app.name, app.why, false);
    // An added app whose name cannot be found is shown under its bundle identifier, so the tile
    // still has a label and can be removed.
    for (const QString &added : parts.operations.addedApps())
        tiles << tile(added, AppIcons::name(added).value_or(added), std::nullopt, true);
    return tiles;
}

QList<MenuEntry> ConnectionsPage::tileMenu(const LaunchTile &tile) const
{
    MenuEntry opening = MenuEntry::item(QStringLiteral("Open ") + tile.name, [model = model, &actions = parts.actions, id = tile.bundleID] {
        if (model)
            actions.open(id);
    });
    opening.enabled = tile.installed;
    // The list has three entries for any tile; the removable flag is handed to both the separator
    // and the Remove entry. The callback is copied into the action, so it works without this page
    // object.
    return {opening, MenuEntry::separator(tile.removable), MenuEntry::item(QStringLiteral("Remove from Quillory"), [model = model, remove = parts.operations.removeApp, id = tile.bundleID] {
                if (model)
                    remove(id);
            }, tile.removable)};
}

QString ConnectionsPage::addAppTitle()
{
    return QStringLiteral("Add an app");
}

QString ConnectionsPage::addAppHelp()
{
    return QStringLiteral("Add any app to open from here and from Home");
}

// Counts the catalogue's sources that are on: none gives the bare title, 1 gives "1 pick" and 4
// gives "4 picks".
QString ConnectionsPage::asksTitle() const
{
    qsizetype picked = 0;
    for (Source source : SourceInfo::allCases())
        picked += parts.sources.enabled().contains(source) ? 1 : 0;
    if (picked == 0)
        return QStringLiteral("What it will ask");
    return QStringLiteral("What it will ask, for your ") + QString::number(picked) + (picked == 1 ? QStringLiteral(" pick") : QStringLiteral(" picks"));
}

// Returns exactly three cards, the number of card widgets the view creates. Sources that are on
// fill the first two; a source that asks nothing joins neither.
QList<ConnectionsPage::AskCard> ConnectionsPage::asks() const
{
    QList<Source> prompts;
    QList<Source> disk;
    for (Source source : SourceInfo::allCases()) {
        if (!parts.sources.enabled().contains(source))
            continue;
        const Ask how = ask(source);
        if (how == Ask::prompt || how == Ask::automation || how == Ask::shortcut)
            prompts << source;
        else if (how == Ask::fullDisk)
            disk << source;
    }
    // With Calendar and Notes on, the title is "2 quick prompts". With none, both title and icons
    // fall back to a general example, so the card is not left bare.
    const QString promptTitle = prompts.isEmpty() ? QStringLiteral("One quick prompt each")
                                                  : QString::number(prompts.size()) + QStringLiteral(" quick ") +
                                                        (prompts.size() == 1 ? QStringLiteral("prompt") : QStringLiteral("prompts"));
    return {
        {promptTitle,
         QStringLiteral("Calendar, Reminders, Contacts and Photos ask once. Notes asks once to let Quillory read it. Freeform takes one tap in Shortcuts."),
         bundleIDs(prompts.isEmpty() ? QList<Source>{Source::calendar, Source::reminders, Source::contacts, Source::photos, Source::notes} : prompts)},
        {QStringLiteral("One switch in Settings"),
         QStringLiteral("Messages, Mail, Safari, Chrome, Firefox, Stickies, Books, Phone, Podcasts and Voice Memos sit behind Full Disk Access. One switch covers all of them."),
         bundleIDs(disk.isEmpty() ? QList<Source>{Source::messages, Source::mail, Source::safari, Source::stickies} : disk)},
        {QStringLiteral("Never asked"),
         QStringLiteral("No account. No sign-in. No password of ours. Your data stays on your devices and in your own iCloud."),
         {}},
    };
}

QString ConnectionsPage::footerCount() const
{
    return localized(parts.sources.enabled().size()) + QStringLiteral(" on");
}

QString ConnectionsPage::footerText()
{
    return QStringLiteral("Quillory reads, and adds only what you type into it.");
}

QString ConnectionsPage::homeTitle()
{
    return QStringLiteral("Go to Home");
}

void ConnectionsPage::setConnected(Source source, bool on) const
{
    // connecting() returns an action, which the trailing parentheses run at once.
    if (model)
        SourceMenuTail::connecting(parts.control, parts.tasks, source, on)();
}

void ConnectionsPage::openSettings(Source source) const
{
    if (model)
        parts.control.openSettings(source);
}

void ConnectionsPage::togglePhone(Source source) const
{
    // Membership in the off list means the source is hidden on the phone now, so passing it as the
    // new "shows" value flips the state: listed gives true, unlisted gives false. A source that is
    // off is left alone.
    if (model && parts.sources.enabled().contains(source))
        parts.phone.setShowsOnPhone(source, parts.phone.syncOff().contains(source));
}

void ConnectionsPage::openAccounts() const
{
    if (model)
        parts.actions.openURL(accountsLink);
}

void ConnectionsPage::open(const QString &bundleID) const
{
    if (model)
        parts.actions.open(bundleID);
}

void ConnectionsPage::remove(const QString &bundleID) const
{
    if (model)
        parts.operations.removeApp(bundleID);
}

void ConnectionsPage::addApps() const
{
    if (model)
        parts.operations.addApps();
}

void ConnectionsPage::goHome() const
{
    // The target is a default-constructed Pane, so changing what that default means would change
    // where this button leads.
    if (model)
        parts.navigation.setSelection(Pane{});
}
