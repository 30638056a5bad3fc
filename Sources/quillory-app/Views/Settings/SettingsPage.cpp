/*
 * Describes the Settings page as plain data: sections() reads the current state of the stores and
 * returns sections made of rows, and each row carries the closures that act on it. A closure
 * writes to a store, the store's signal reaches this object as changed(), and whoever shows the
 * page calls sections() again, so rows are built anew and not updated in place. The login switch
 * is the exception, as its state and its note are held here and setLogin() emits changed() itself.
 * Many closures hold plain references to stores and test the guarded pointer `model` before they
 * use them.
 */
#include "Views/Settings/SettingsPage.h"

#include "Agent/Agent.h"
#include "Agent/AgentAction.h"
#include "Agent/Reach.h"
#include "AgentServer/AgentDesk.h"
#include "BundleInfo.h"
#include "CloudSync/CloudHold.h"
#include "CloudSync/CloudStatus.h"
#include "Connectors/LinkedAccounts.h"
#include "Index/QuilloryPaths.h"
#include "ListFormat.h"
#include "LoginItem.h"
#include "MainTask.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DisplayTime.h"
#include "Model/HomeCardInfo.h"
#include "Model/HomeLayout.h"
#include "Model/ItemActions.h"
#include "Model/KeyCombo.h"
#include "Model/KeyInput.h"
#include "Model/Keys.h"
#include "Model/MachineZone.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/PhoneSync.h"
#include "Model/SourceControl.h"
#include "Model/SourceStatus.h"
#include "Model/StoredSettings.h"
#include "Model/When.h"
#include "Plans/Plans.h"
#include "RelativeDate.h"
#include "TaskQueue.h"
#include "Views/Parts/Appearance.h"
#include "Workspace.h"

#include <qcoro/qcorotask.h>

namespace {

using Row = SettingsPage::Row;
using Kind = SettingsPage::Row::Kind;
using Tone = SettingsPage::Tone;
using Button = SettingsPage::Button;
using Choice = SettingsPage::Choice;

// How many logged agent actions the activity list shows.
constexpr qsizetype activityShown = 12;

// These helpers fill the fields that a kind of row needs and leave the rest at their defaults.
// Callers often adjust the result, for instance by changing its kind or adding buttons.
Row note(const QString &name, const QString &text, Tone tone = Tone::secondary)
{
    Row row;
    row.kind = Kind::note;
    row.name = name;
    row.text = text;
    row.tone = tone;
    return row;
}

Row line(const QString &name, const QString &label, const QString &text = {}, Tone tone = Tone::secondary)
{
    Row row;
    row.kind = Kind::line;
    row.name = name;
    row.label = label;
    row.text = text;
    row.tone = tone;
    return row;
}

Row toggle(const QString &name, const QString &label, bool on, std::function<void(bool)> flip)
{
    Row row;
    row.kind = Kind::toggle;
    row.name = name;
    row.label = label;
    row.on = on;
    row.flip = std::move(flip);
    return row;
}

Row picker(const QString &name, const QString &label, QList<Choice> choices, const QString &value,
           std::function<void(const QString &)> choose)
{
    Row row;
    row.kind = Kind::picker;
    row.name = name;
    row.label = label;
    row.choices = std::move(choices);
    row.value = value;
    row.choose = std::move(choose);
    return row;
}

Button button(const QString &name, const QString &title, std::function<void()> action, bool enabled = true)
{
    // The help stays empty here. A button that needs one, such as "addCity", is built directly as
    // a Button.
    return Button{name, title, enabled, QString(), std::move(action)};
}

} // namespace

// The login item's state is read once here and kept in loginOn; later it is updated by setLogin().
SettingsPage::SettingsPage(const Parts &parts, QObject *parent)
    : QObject(parent), parts(parts), model(&parts.sources), stored(new StoredSettings(parts.defaults, this)), loginOn(LoginItem::current().enabled())
{
    // Connects a signal straight to changed(), so a store's change is passed on without a slot in
    // between.
    const auto follow = [this](const auto *sender, auto signal) { connect(sender, signal, this, &SettingsPage::changed); };
    follow(stored, &StoredSettings::changed);
    using Change = PageRefresh::Change;
    // The mask names the kinds of change that the sections draw on, such as counts for the empty
    // apps, the arrangement for the Home cards and keys for the quick hide texts.
    PageRefresh::forward(parts.changes, Change::content | Change::counts | Change::access | Change::arrangement | Change::zone | Change::clocks | Change::keys,
                         this, [this] { emit changed(); });
    // parts.agents is a function and may return null, in which case there is nothing to follow and
    // agents() adds no sections.
    if (const AgentDesk *desk = parts.agents()) {
        for (auto signal : {&AgentDesk::onChanged, &AgentDesk::siriOnChanged, &AgentDesk::reachSavedChanged,
                            &AgentDesk::logChanged, &AgentDesk::liveChanged, &AgentDesk::heldChanged,
                            &AgentDesk::setupNoteChanged, &AgentDesk::claudeAddedChanged, &AgentDesk::claudeCodeAddedChanged})
            follow(desk, signal);
    }
}

SettingsPage::~SettingsPage() = default;

QString SettingsPage::title()
{
    return QStringLiteral("Settings");
}

QList<SettingsPage::Section> SettingsPage::sections() const
{
    // Without the model the stores behind the parts may be gone too, so the page reads as empty.
    if (!model)
        return {};
    // The order here is the order on the page. agents() adds no section without a desk, two while
    // both of its switches are off, and four otherwise.
    QList<Section> all{general(), home(), time(), quickAdd(), connections(), iPhone()};
    all << agents();
    all << privacy() << quickHide() << keys() << about();
    return all;
}

// ---- General ----

SettingsPage::Section SettingsPage::general() const
{
    Section section{QStringLiteral("general"), QStringLiteral("General"), std::nullopt, {}, std::nullopt};
    // sections() is const, but the switch's closure later calls setLogin(), which changes this
    // object, hence the cast.
    SettingsPage *self = const_cast<SettingsPage *>(this);
    section.rows << toggle(QStringLiteral("login"), QStringLiteral("Open Quillory when you log in"), loginOn,
                           [self](bool on) { self->setLogin(on); });
    // The note stands under the switch from a refused change until a later change goes through.
    if (loginText)
        section.rows << note(QStringLiteral("loginNote"), *loginText);
    Row appearance = picker(QStringLiteral("appearance"), QStringLiteral("Appearance"),
                            {{QStringLiteral("Match the Mac"), QStringLiteral("system")},
                             {QStringLiteral("Light"), QStringLiteral("light")},
                             {QStringLiteral("Dark"), QStringLiteral("dark")}},
                            stored->appearance(), [stored = stored](const QString &word) {
                                // The choice is saved first and then applied at once, so the look
                                // changes without a restart.
                                stored->setAppearance(word);
                                Appearance::apply(word);
                            });
    // A segmented row carries the same data as a picker; just the kind differs, so it is built as
    // one and then renamed.
    appearance.kind = Kind::segmented;
    section.rows << appearance;
    QStringList empty;
    for (Source source : parts.sources.emptyApps())
        empty << appName(source);
    Row hideEmpty = toggle(QStringLiteral("hideEmpty"), QStringLiteral("Hide empty apps in the sidebar"), parts.sources.hideEmptyApps(),
                           [to = model, &sources = parts.sources](bool on) {
                               if (to)
                                   sources.setHideEmptyApps(on);
                           });
    // The text under the switch names the apps that are empty now, whether the switch is on or
    // off.
    hideEmpty.text = emptyNote(empty);
    section.rows << hideEmpty;
    return section;
}

// Switches opening at login and keeps loginOn and loginText in line with the outcome. Each path
// that gets past the model check ends in changed(), because nothing else reports this change to
// the page.
void SettingsPage::setLogin(bool on)
{
    if (!model)
        return;
    // In a demo the switch just moves: the system's login item is neither changed nor asked.
    if (parts.demo) {
        loginOn = on;
        emit changed();
        return;
    }
    LoginItem &item = LoginItem::current();
    // A result that tests as true stands for a refusal, so the note is set in that branch and
    // cleared in the other.
    if (item.setEnabled(on))
        loginText = QStringLiteral("macOS said no. Turn it on in System Settings \u25B8 General \u25B8 Login Items.");
    else
        loginText.reset();
    // The item is asked again instead of trusting `on`. If the system refused, the switch goes
    // back to the real state.
    loginOn = item.enabled();
    emit changed();
}

// Joins the names with commas and a final "and": Notes, Mail and Photos give "Notes, Mail and
// Photos", while a single name stands alone. An empty list must return early, because last() needs
// at least one entry.
QString SettingsPage::emptyNote(const QStringList &names)
{
    if (names.isEmpty())
        return QStringLiteral("Every connected app has something in it right now.");
    QString list = names.last();
    if (names.size() > 1)
        list = names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
    return QStringLiteral("Empty right now: ") + list + QStringLiteral(". They stay connected and come back once something is in them.");
}

// ---- Home cards ----

SettingsPage::Section SettingsPage::home() const
{
    const QList<HomeCardID> shown = parts.home.homeCards();
    // The button is enabled when the shown list differs from the full one. Lists compare by order
    // as well, so the same cards in another order can be reset too.
    Button reset = button(QStringLiteral("resetHome"), QStringLiteral("Reset"),
                          [to = model, &home = parts.home] {
                              if (to)
                                  home.resetHome();
                          },
                          shown != HomeCards::allCases());
    // The header's button carries its own spring, as a reset can move many rows at once.
    reset.spring = moveSpring;
    Section section{QStringLiteral("home"), QStringLiteral("Home cards"), reset, {},
                    QStringLiteral("Drag a card by its handle to change the order. Home shows them in this order, three to a row.")};
    // Cards that are on come first in the user's order, then the others in the order of
    // allCases(). With A, B, C, D in all and C, A shown, the rows read C, A, B, D.
    for (HomeCardID card : shown)
        section.rows << homeRow(card, true);
    for (HomeCardID card : HomeCards::allCases()) {
        if (!shown.contains(card))
            section.rows << homeRow(card, false);
    }
    return section;
}

// Builds the row of one card. Its switch and its menu lead to the same add and remove calls on the
// Home layout, so both ways have the same effect.
SettingsPage::Row SettingsPage::homeRow(HomeCardID card, bool on) const
{
    Row row;
    row.kind = Kind::homeCard;
    row.name = HomeCards::rawValue(card);
    row.label = HomeCards::title(card);
    row.symbol = QStringLiteral("line.3.horizontal");
    row.icons = parts.cardIcons(card);
    row.on = on;
    row.tone = on ? Tone::plain : Tone::secondary;
    // The closures get their own copy of the guarded pointer. They may be called after this object
    // has changed or the model is gone, and then they do nothing.
    const QPointer<SourceStatus> to = model;
    HomeLayout &home = parts.home;
    row.flip = [to, &home, card](bool wanted) {
        if (!to)
            return;
        if (wanted)
            home.addHomeCard(card);
        else
            home.removeHomeCard(card);
    };
    // Wraps a menu action so that the check of the model is written once. The body receives the
    // layout as an argument and does not have to capture it.
    const auto act = [to, &home](std::function<void(HomeLayout &)> body) {
        return [to, &home, body = std::move(body)] {
            if (to)
                body(home);
        };
    };
    // The menu depends on the state: moving makes sense just for a card that has a place on Home.
    if (on) {
        row.menu = {MenuEntry::item(QStringLiteral("Move to top"), act([card](HomeLayout &h) { h.moveHomeCard(card, true); })),
                    MenuEntry::item(QStringLiteral("Move to end"), act([card](HomeLayout &h) { h.moveHomeCard(card, false); })),
                    MenuEntry::item(QStringLiteral("Remove from Home"), act([card](HomeLayout &h) { h.removeHomeCard(card); }))};
    } else {
        row.menu = {MenuEntry::item(QStringLiteral("Add to Home"), act([card](HomeLayout &h) { h.addHomeCard(card); }))};
    }
    return row;
}

// Says whether the dragged text may land on this row. The text has to be the raw value of a known
// card, both cards have to be on Home, and a card cannot land on itself.
bool SettingsPage::acceptsDrop(HomeCardID row, const QString &text) const
{
    if (!model)
        return false;
    const QList<HomeCardID> &shown = parts.home.homeCards();
    const std::optional<HomeCardID> dragged = HomeCards::fromRaw(text);
    return shown.contains(row) && dragged && *dragged != row && shown.contains(*dragged);
}

bool SettingsPage::drop(HomeCardID row, const QString &text)
{
    // Checked again here because the cards may have changed since the drag entered the row.
    // Passing the check also proves that fromRaw() has a value, which the next step dereferences.
    if (!acceptsDrop(row, text))
        return false;
    parts.home.moveHomeCard(*HomeCards::fromRaw(text), row);
    return true;
}

// ---- Time and clocks ----

SettingsPage::Section SettingsPage::time() const
{
    Section section{QStringLiteral("time"), QStringLiteral("Time and clocks"), std::nullopt, {}, std::nullopt};
    const QTimeZone zone = parts.time.zone();
    Row showing = line(QStringLiteral("zone"), QStringLiteral("Showing times in"),
                       cityName(QString::fromUtf8(zone.id())) + QStringLiteral(" \u00B7 ") + When::clock(zone, parts.time.now()),
                       Tone::plain);
    // Built as a line and then marked as a zone row, which keeps the label and the text of the
    // line.
    showing.kind = Kind::zone;
    section.rows << showing;
    const QPointer<SourceStatus> to = model;
    DisplayTime &shown = parts.time;
    ClockStore &cities = parts.clocks;
    ItemActions &actions = parts.actions;
    // The way back is offered just while the user's own choice replaces the Mac's zone.
    if (parts.time.zoneIsOverridden()) {
        Row back = line(QStringLiteral("backToMac"), QString());
        back.buttons << button(QStringLiteral("backToMac"),
                               QStringLiteral("Back to this Mac's time (") + cityName(QString::fromUtf8(MachineZone::current().id())) +
                                   QLatin1Char(')'),
                               [to, &shown] {
                                   // Passing no zone removes the choice, so the time follows the
                                   // Mac again; setting the Mac's present zone would pin that one
                                   // instead.
                                   if (to)
                                       shown.setZone(std::nullopt);
                               });
        section.rows << back;
    }
    Row clocks = line(QStringLiteral("worldClocks"), QStringLiteral("World clocks"));
    clocks.kind = Kind::chips;
    // Each chip shows the city's name but removes by the zone ID, because the name is shortened
    // and cannot be turned back into an ID.
    for (const QString &id : parts.clocks.cities()) {
        const QString name = cityName(id);
        clocks.chips << Chip{id, name, QStringLiteral("Remove ") + name, [to, &cities, id] {
                                 if (to)
                                     cities.removeCity(id);
                             }};
    }
    // This button has no title and no action of its own. The chosen city comes back through the
    // row's `choose` closure, which receives a zone ID.
    clocks.buttons << Button{QStringLiteral("addCity"), QString(), true, QStringLiteral("Add a city"), {}};
    clocks.choose = [to, &cities](const QString &id) {
        if (to)
            cities.addCity(id);
    };
    section.rows << clocks;
    Row ring = line(QStringLiteral("ring"), QStringLiteral("Alarms and timers ring"));
    // Three answers are possible: no value means that permission was not asked for yet, true that
    // notifications are allowed, and false that they are off. Just the last one gives a button,
    // which opens the system's notification settings.
    const std::optional<bool> canRing = parts.clocks.canRing();
    if (!canRing) {
        ring.text = QStringLiteral("Asks the first time you set one");
    } else if (*canRing) {
        ring.text = QStringLiteral("With a Mac notification");
    } else {
        ring.buttons << button(QStringLiteral("turnOnNotifications"), QStringLiteral("Notifications are off. Turn on"), [to, &actions] {
            if (to)
                actions.openURL(QStringLiteral("x-apple.systempreferences:com.apple.Notifications-Settings.extension"));
        });
    }
    section.rows << ring;
    return section;
}

QString SettingsPage::cityFinderTitle()
{
    return QStringLiteral("Add a city");
}

// Shortens a zone ID to its last part and turns underscores into spaces:
// "America/Argentina/Buenos_Aires" becomes "Buenos Aires", and "UTC" stays as it is. An ID that is
// not a valid zone gives the name of the Mac's own zone.
QString SettingsPage::cityName(const QString &zoneID)
{
    QTimeZone zone(zoneID.toUtf8());
    if (!zone.isValid())
        zone = MachineZone::current();
    const QString id = QString::fromUtf8(zone.id());
    const QStringList parts = id.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Falls back to the whole ID when the split leaves no parts, since last() must not be called
    // on an empty list.
    QString name = parts.isEmpty() ? id : parts.last();
    return name.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// ---- Quick add ----

SettingsPage::Section SettingsPage::quickAdd() const
{
    Section section{QStringLiteral("quickAdd"), QStringLiteral("Quick add"), std::nullopt, {}, std::nullopt};
    // The choices pair the title on screen with the raw word that is stored; `value` and the
    // closure use the raw word.
    section.rows << picker(QStringLiteral("plain"), QStringLiteral("A line with no date or link goes to"),
                           {{QStringLiteral("Reminders"), QStringLiteral("reminders")},
                            {QStringLiteral("Notes"), QStringLiteral("notes")},
                            {QStringLiteral("Stickies"), QStringLiteral("sticky")}},
                           stored->plain(), [stored = stored](const QString &raw) { stored->setPlain(raw); });
    section.rows << note(QStringLiteral("quickAddDated"), QStringLiteral("A line with a date becomes an event, a link goes to Safari's Reading List."));
    const LanguageModel::Availability availability = LanguageModel::standard()->availability();
    Row asking = note(QStringLiteral("quickAddAsk"), quickAddNote(availability));
    // A button is added just for the state that the user can change in System Settings; for the
    // other states the note alone is shown.
    if (availability == LanguageModel::Availability::off) {
        asking.buttons << button(QStringLiteral("openIntelligence"), QStringLiteral("Open Apple Intelligence & Siri"), [to = model, &actions = parts.actions] {
            if (to)
                actions.openURL(QStringLiteral("x-apple.systempreferences:com.apple.Siri-Settings.extension"));
        });
    }
    section.rows << asking;
    return section;
}

QString SettingsPage::quickAddNote(LanguageModel::Availability availability)
{
    // There is no default case, so a compiler can warn when a new state is added. notYet leaves
    // the switch and takes the text at the end.
    switch (availability) {
    case LanguageModel::Availability::yes:
        return QStringLiteral("A question typed in Home's bar is answered right under it, on this Mac. Nothing leaves it.");
    case LanguageModel::Availability::notThisMac:
        return QStringLiteral("Asking questions in Home's bar needs a Mac that runs Apple Intelligence.");
    case LanguageModel::Availability::off:
        return QStringLiteral("Turn on Apple Intelligence and Home's bar answers questions too, on this Mac.");
    case LanguageModel::Availability::notYet:
        break;
    }
    return QStringLiteral("Home's bar starts answering questions once Apple Intelligence is ready on this Mac.");
}

// ---- Connections ----

SettingsPage::Section SettingsPage::connections() const
{
    Section section{QStringLiteral("connections"), QStringLiteral("Connections"), std::nullopt, {}, std::nullopt};
    // Adds the sources that need access and those waiting for the disk. Any at all turns the text
    // orange and changes its wording in countText().
    const qsizetype waiting = parts.sources.needsAccess().size() + parts.sources.waitingForDisk().size();
    Row apps = line(QStringLiteral("appsOn"), QStringLiteral("Apps on"), countText(parts.sources.enabled().size(), waiting),
                    waiting < 1 ? Tone::secondary : Tone::orange);
    SettingsPage *self = const_cast<SettingsPage *>(this);
    apps.buttons << button(QStringLiteral("openConnections"), QStringLiteral("Open Connections"), [self] { self->openConnections(); });
    section.rows << apps;
    Row accounts = line(QStringLiteral("accounts"), QStringLiteral("Google, Microsoft and other accounts"), providerList(parts.sources.accounts()));
    accounts.buttons << button(QStringLiteral("internetAccounts"), QStringLiteral("Internet Accounts"), [to = model, &actions = parts.actions] {
        if (to)
            actions.openURL(QStringLiteral("x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension"));
    });
    section.rows << accounts;
    section.rows << note(QStringLiteral("accountsNote"),
                         QStringLiteral("An account added there flows into Calendar, Contacts, Mail, Notes and Reminders, and from them into Quillory."));
    return section;
}

// Leads to the Connections pane. The search is emptied as well, so that an old search text does
// not stay behind after the jump.
void SettingsPage::openConnections() const
{
    if (!model)
        return;
    parts.navigation.setSelection(Pane{Pane::Kind::connections});
    parts.navigation.setSearch(QString());
}

// With nothing waiting, the count is set against all sources, as in "12 of 20". With three waiting
// it reads "12 on · 3 waiting for access", and the total is left out.
QString SettingsPage::countText(qsizetype connected, qsizetype waiting)
{
    if (waiting < 1)
        return QString::number(connected) + QStringLiteral(" of ") + QString::number(SourceInfo::allCases().size());
    return QString::number(connected) + QStringLiteral(" on \u00B7 ") + QString::number(waiting) + QStringLiteral(" waiting for access");
}

QString SettingsPage::providerList(const LinkedAccounts &accounts)
{
    QStringList names;
    // The names follow the fixed order of the providers and not the order in which accounts were
    // added, so the text stays steady.
    for (Provider provider : ProviderInfo::allCases()) {
        if (accounts.has(provider))
            names << ProviderInfo::name(provider);
    }
    return ListFormat::conjunction(names);
}

// ---- iPhone ----

SettingsPage::Section SettingsPage::iPhone() const
{
    Section section{QStringLiteral("iPhone"), QStringLiteral("iPhone"), std::nullopt, {}, std::nullopt};
    PhoneSync &phone = parts.phone;
    ItemActions &actions = parts.actions;
    const QPointer<SourceStatus> to = model;
    Row sync = toggle(QStringLiteral("syncOn"), QStringLiteral("Sync with iPhone"), phone.syncOn(), [to, &phone](bool on) {
        if (to)
            phone.setSyncOn(on);
    });
    // The switch is locked while a change is under way, so a second flip cannot come in between.
    sync.enabled = !phone.syncBusy();
    section.rows << sync;
    // With sync off, the section ends here: an optional reason, then what sync does. The status,
    // pause and app rows below make sense just while it is on.
    if (!phone.syncOn()) {
        if (const std::optional<QString> &off = phone.syncOffNote())
            section.rows << note(QStringLiteral("syncOffNote"), *off, Tone::orange);
        section.rows << note(QStringLiteral("syncAbout"),
                             QStringLiteral("Quillory on your iPhone shows what this Mac reads. It goes to your own iCloud, encrypted, and nowhere else."));
        return section;
    }
    const CloudStatus status = phone.cloudStatus();
    // One of two rows appears: how much lies in iCloud, or a warning with a way to the account
    // settings. The rows that follow do not depend on being signed in.
    if (status.signedIn) {
        section.rows << line(QStringLiteral("cloudStatus"), QStringLiteral("In your iCloud"), statusText(status, phone.cloudHold(), parts.time.now()));
    } else {
        Row signedOut = line(QStringLiteral("signedOut"), QStringLiteral("iCloud"), QStringLiteral("Not signed in on this Mac"), Tone::orange);
        signedOut.buttons << button(QStringLiteral("appleAccount"), QStringLiteral("Apple Account"), [to, &actions] {
            if (to)
                actions.openURL(QStringLiteral("x-apple.systempreferences:com.apple.systempreferences.AppleIDSettings"));
        });
        section.rows << signedOut;
    }
    if (status.problem)
        section.rows << note(QStringLiteral("cloudProblem"), *status.problem, Tone::orange);
    // The hold is optional and can exist without being paused; the resume button needs both.
    if (phone.cloudHold() && phone.cloudHold()->paused) {
        Row paused = line(QStringLiteral("syncPaused"), QStringLiteral("Paused"));
        // The title says beforehand that resuming leaves something out, which is the case when
        // resumeTurnsOff() is not empty.
        paused.buttons << button(QStringLiteral("resumeSync"),
                                 phone.resumeTurnsOff().isEmpty() ? QStringLiteral("Resume sync") : QStringLiteral("Resume without them"),
                                 [to, &phone] {
                                     if (to)
                                         phone.resumeAfterRebuild();
                                 },
                                 !phone.syncBusy());
        section.rows << paused;
    }
    if (const std::optional<QString> hold = phone.holdNote())
        section.rows << note(QStringLiteral("holdNote"), *hold);
    Row apps = line(QStringLiteral("phoneApps"), QStringLiteral("Apps that go"), phoneAppList(phone.phoneApps()));
    SettingsPage *self = const_cast<SettingsPage *>(this);
    apps.buttons << button(QStringLiteral("chooseApps"), QStringLiteral("Choose"), [self] { self->openConnections(); });
    section.rows << apps;
    section.rows << note(QStringLiteral("syncPrivate"),
                         QStringLiteral("Private items never leave this Mac. The iPhone reads its own Calendar, Reminders, Contacts and "
                                        "Photos. Turning this off removes Quillory's copy from iCloud."));
    return section;
}

// "Sending…" appears when nothing is held, nothing was sent and sync is not paused. A paused sync
// in that state reads "0 items", since nothing is on its way. With a last send, the time is added
// after the count.
QString SettingsPage::statusText(const CloudStatus &status, const std::optional<CloudHold> &hold, Date now)
{
    if (status.held == 0 && !status.lastSent && !(hold && hold->paused))
        return QStringLiteral("Sending\u2026");
    // QLocale groups the digits in the user's manner, so 1200 reads "1,200 items" in US English.
    const QString items = QLocale().toString(qlonglong(status.held)) + QStringLiteral(" items");
    if (!status.lastSent)
        return items;
    return items + QStringLiteral(", sent ") + RelativeDate::named(*status.lastSent, now);
}

// The empty list is caught first to show "None" in place of a joined text.
QString SettingsPage::phoneAppList(const QStringList &names)
{
    return names.isEmpty() ? QStringLiteral("None") : ListFormat::conjunction(names);
}

// ---- Agents ----

QList<SettingsPage::Section> SettingsPage::agents() const
{
    AgentDesk *desk = parts.agents();
    if (!desk)
        return {};
    // The closures below guard the desk itself and not `model`, because the desk is what they act
    // on.
    const QPointer<AgentDesk> to = desk;
    // Turns a member function of the desk into a closure for a button. data() is needed because
    // QPointer has no ->* operator of its own.
    const auto call = [to](void (AgentDesk::*operation)()) {
        return [to, operation] {
            if (to)
                (to.data()->*operation)();
        };
    };
    QList<Section> sections;

    Section agents{QStringLiteral("agents"), QStringLiteral("Agents"), std::nullopt, {},
                   QStringLiteral("An agent like Claude can search, read and add to the apps you allow below. What it reads goes to the "
                                  "company that runs that agent; Quillory never sees it. Private and locked items stay out of reach, it "
                                  "can never delete anything, and nothing reaches it while Quillory is hidden.")};
    agents.rows << toggle(QStringLiteral("agentsOn"), QStringLiteral("Let AI agents use Quillory"), desk->on(), [to](bool on) {
        if (to)
            to->setOn(on);
    });
    if (desk->on()) {
        // Both setup rows share this shape. Once added, the row shows a tick and its button offers
        // to set up again. The button's name comes from the row's, so "claude" gives
        // "claudeButton".
        const auto setUp = [&](const QString &name, const QString &label, bool added, std::function<void()> action) {
            Row row = line(name, label);
            if (added) {
                row.text = QStringLiteral("Added");
                row.symbol = QStringLiteral("checkmark.circle.fill");
            }
            row.buttons << button(name + QStringLiteral("Button"), added ? QStringLiteral("Set up again") : QStringLiteral("Set up"), std::move(action));
            return row;
        };
        agents.rows << setUp(QStringLiteral("claude"), QStringLiteral("Claude"), desk->claudeAdded(), call(&AgentDesk::setUpClaude));
        agents.rows << setUp(QStringLiteral("claudeCode"), QStringLiteral("Claude Code"), desk->claudeCodeAdded(), call(&AgentDesk::setUpClaudeCode));
        Row another = line(QStringLiteral("anotherAgent"), QStringLiteral("Another agent"));
        another.buttons << button(QStringLiteral("copySetup"), QStringLiteral("Copy setup"), call(&AgentDesk::copySetup));
        agents.rows << another;
        if (const std::optional<QString> &setupNote = desk->setupNote())
            agents.rows << note(QStringLiteral("setupNote"), *setupNote);
        agents.rows << line(QStringLiteral("connectedNow"), QStringLiteral("Connected now"),
                            desk->live().isEmpty() ? QStringLiteral("None") : ListFormat::conjunction(desk->live()));
        // The limit in the text comes from Plans::smallJob, so the wording follows the constant
        // when it changes.
        Row small = toggle(QStringLiteral("smallJobs"), QStringLiteral("Small jobs run on their own"), stored->smallJobs(),
                           [stored = stored](bool on) { stored->setSmallJobs(on); });
        small.text = QStringLiteral("An agent's cleanup of ") + QString::number(Plans::smallJob) +
                     QStringLiteral(" items or fewer, with no merges, runs without your tap. Anything bigger waits on the Plans page for "
                                    "you to tap Run. Every plan can be undone.");
        agents.rows << small;
        // Shown while the desk holds agents back, with a button that calls resume().
        if (desk->held()) {
            Row paused = line(QStringLiteral("agentsPaused"), QString(), pausedText(), Tone::orange);
            paused.symbol = QStringLiteral("pause.circle.fill");
            paused.buttons << button(QStringLiteral("letItContinue"), QStringLiteral("Let it continue"), call(&AgentDesk::resume));
            agents.rows << paused;
        }
    }
    sections << agents;

    Section siri{QStringLiteral("siri"), QStringLiteral("Siri and Shortcuts"), std::nullopt, {},
                 QStringLiteral("Ask Siri what's on today, or add a reminder, event or note through Quillory. Shortcuts and Spotlight get "
                                "the same actions. They follow the same rules as agents: only the apps you allow below, nothing private "
                                "or locked, nothing while Quillory is hidden, and never a delete.")};
    siri.rows << toggle(QStringLiteral("siriOn"), QStringLiteral("Let Siri and Shortcuts use Quillory"), desk->siriOn(), [to](bool on) {
        if (to)
            to->setSiriOn(on);
    });
    sections << siri;

    // With both switches off nothing can use the apps, so the sections on reach and activity are
    // left out. Past this point at least one switch is on, which the two header texts rely on.
    if (!desk->on() && !desk->siriOn())
        return sections;

    Section reach{QStringLiteral("reach"), reachHeader(desk->on(), desk->siriOn()), std::nullopt, {},
                  QStringLiteral("New connections start at Read. Read and add lets an agent add reminders, events, notes and text files, "
                                 "never change or delete them.")};
    const QSet<Source> writable = Agent::writable();
    for (Source source : SourceInfo::allCases()) {
        // Apps that are not enabled get no row. When none is enabled, the section shows a single
        // line that says so.
        if (!parts.sources.enabled().contains(source))
            continue;
        Row row;
        row.kind = Kind::reach;
        row.name = rawValue(source);
        row.label = appName(source);
        row.icons = {bundleID(source)};
        for (Reach each : ReachInfo::allCases()) {
            // The choice to write is left out for an app that agents cannot write to, so it cannot
            // be picked there.
            if (each == Reach::write && !writable.contains(source))
                continue;
            row.choices << Choice{ReachInfo::title(each), rawValue(each)};
        }
        row.value = rawValue(desk->reach(source));
        row.choose = [to, source](const QString &raw) {
            // The raw word is parsed back first. An unknown word, or a desk that is gone, leaves
            // the setting untouched.
            if (const std::optional<Reach> chosen = ReachInfo::fromRaw(raw); chosen && to)
                to->setReach(*chosen, source);
        };
        reach.rows << row;
    }
    if (reach.rows.isEmpty())
        reach.rows << line(QStringLiteral("noApps"), QString(), QStringLiteral("No apps connected yet."));
    sections << reach;

    Section activity{QStringLiteral("activity"), activityHeader(desk->on(), desk->siriOn()), std::nullopt, {}, std::nullopt};
    const QList<AgentAction> &log = desk->log();
    // Takes entries from the front of the log, at most activityShown of them; a shorter log is
    // shown whole.
    for (qsizetype at = 0; at < log.size() && at < activityShown; ++at)
        activity.rows << activityRow(log[at]);
    if (activity.rows.isEmpty())
        activity.rows << line(QStringLiteral("nothingYet"), QString(), QStringLiteral("Nothing yet."));
    sections << activity;
    return sections;
}

// Turns a logged action into a row: the time as label, the agent as text and the action's own line
// as value.
SettingsPage::Row SettingsPage::activityRow(const AgentAction &action) const
{
    Row row;
    row.kind = Kind::activity;
    row.name = action.id;
    row.label = activityTime(action.at, parts.time.now());
    row.text = action.agent;
    row.value = action.line;
    // An action already undone shows that state and no button. Otherwise the button appears just
    // if the action recorded how to undo it.
    if (action.undone) {
        row.status = QStringLiteral("Undone");
    } else if (!action.undo.isEmpty()) {
        // The action is captured by value, so the button still undoes the right one after the log
        // has changed.
        row.buttons << button(QStringLiteral("undo"), QStringLiteral("Undo"), [to = model, &tasks = parts.tasks, agents = parts.agents, action] {
            if (!to)
                return;
            tasks.start([agents, action]() -> MainTask {
                // The desk is asked for again when the task runs, as it may have gone since the
                // click; the task then ends without doing anything.
                AgentDesk *desk = agents();
                if (!desk)
                    co_return;
                QCoro::Task<> undoing = desk->undo(action);
                co_await std::move(undoing);
            });
        });
    }
    return row;
}

// Has the desk refresh what it knows about being added. Nothing happens when the model or the desk
// is gone.
void SettingsPage::agentsShown()
{
    if (AgentDesk *desk = model ? parts.agents() : nullptr)
        desk->refreshAdded();
}

// The last text also covers the case of both being off, but agents() returns before it would ask
// for that.
QString SettingsPage::reachHeader(bool agents, bool siri)
{
    if (agents && siri)
        return QStringLiteral("What agents and Siri may use");
    if (agents)
        return QStringLiteral("What agents may use");
    return QStringLiteral("What Siri and Shortcuts may use");
}

QString SettingsPage::activityHeader(bool agents, bool siri)
{
    if (agents && siri)
        return QStringLiteral("Activity");
    if (agents)
        return QStringLiteral("Agent activity");
    return QStringLiteral("Siri and Shortcuts activity");
}

// An action of the same calendar day shows just its time; an older one gets its day in front. The
// dates decide and not the hours between them: something done at 23:50 and seen at 00:10 already
// shows the day. Both moments are read in the same zone, or the comparison could be a day off.
QString SettingsPage::activityTime(Date at, Date now)
{
    const QTimeZone &zone = When::zone();
    if (at.toDateTime(zone).date() == now.toDateTime(zone).date())
        return When::time(at);
    return When::monthDay(at) + QLatin1Char(' ') + When::time(at);
}

QString SettingsPage::pausedText()
{
    // The number is the hourly limit itself and not a count taken from the log.
    return QStringLiteral("Paused: ") + QString::number(Agent::writesPerHour) + QStringLiteral(" new items in the last hour");
}

// ---- Private ----

SettingsPage::Section SettingsPage::privacy() const
{
    Section section{QStringLiteral("private"), QStringLiteral("Private"), std::nullopt, {}, std::nullopt};
    // Choices carry text, so the minutes become strings for the picker and are parsed again when
    // one is chosen.
    section.rows << picker(QStringLiteral("relock"), QStringLiteral("Locks again after"),
                           {{QStringLiteral("1 minute"), QStringLiteral("1")},
                            {QStringLiteral("2 minutes"), QStringLiteral("2")},
                            {QStringLiteral("5 minutes"), QStringLiteral("5")}},
                           QString::number(stored->relock()), [stored = stored](const QString &raw) {
                               bool whole = false;
                               const qint64 minutes = raw.toLongLong(&whole);
                               // Text that is not a whole number leaves the setting as it was.
                               // Without this test a failed parse would store 0.
                               if (whole)
                                   stored->setRelock(minutes);
                           });
    // The tray panel shows the private items when it opens with this modifier held.
    section.rows << note(QStringLiteral("privateNote"), KeyInput::name(KeyMods::option) +
                                                            QStringLiteral("-click the menu bar icon to open it. The Mac's own check asks first."));
    return section;
}

// ---- Quick hide ----

SettingsPage::Section SettingsPage::quickHide() const
{
    Section section{QStringLiteral("quickHide"), QStringLiteral("Quick hide"), std::nullopt, {}, std::nullopt};
    // There may be no shortcut for hiding, so the label and the note below both have a wording
    // without one.
    const std::optional<KeyCombo> combo = parts.keys.map().combo(KeyAction::quickHide);
    const bool on = stored->hideOn();
    section.rows << toggle(QStringLiteral("hideOn"), quickHideLabel(combo), on, [stored = stored](bool wanted) { stored->setHideOn(wanted); });
    const QString cover = stored->cover();
    Row covers = picker(QStringLiteral("cover"), QStringLiteral("While hidden, show"),
                        {{QStringLiteral("A browser window"), QStringLiteral("browser")},
                         {QStringLiteral("A calculator"), QStringLiteral("calculator")},
                         {QStringLiteral("An empty window"), QStringLiteral("blank")}},
                        cover, [stored = stored](const QString &raw) { stored->setCover(raw); });
    // With quick hide off, the cover and the page field stay visible but locked, so the user still
    // sees what is set.
    covers.enabled = on;
    section.rows << covers;
    // The address matters just for the browser cover. Choosing another cover removes the field
    // from the page but does not clear the stored address.
    if (cover == QLatin1String("browser")) {
        Row page;
        page.kind = Kind::field;
        page.name = QStringLiteral("url");
        page.label = QStringLiteral("Page it opens on");
        page.value = stored->url();
        page.enabled = on;
        page.choose = [stored = stored](const QString &text) { stored->setURL(text); };
        section.rows << page;
    }
    section.rows << note(QStringLiteral("hideNote"), quickHideNote(combo));
    return section;
}

QString SettingsPage::quickHideLabel(const std::optional<KeyCombo> &combo)
{
    return combo ? KeyInput::name(*combo) + QStringLiteral(" hides Quillory") : QStringLiteral("Quick hide is on");
}

QString SettingsPage::quickHideNote(const std::optional<KeyCombo> &combo)
{
    // Without a shortcut the sentence reads "press its shortcut again", so the other ways back
    // still follow in the same text.
    return QStringLiteral("The icon leaves the Dock and the menu bar, and the window becomes what you pick here, at its own size. To "
                          "come back, press ") +
           (combo ? KeyInput::name(*combo) : QStringLiteral("its shortcut")) +
           QStringLiteral(" again, click the small honeycomb in the window's buttons, or open Quillory again; the Mac's own check asks first.");
}

// ---- Keyboard shortcuts ----

SettingsPage::Section SettingsPage::keys() const
{
    // The shortcuts are not spelled out as data: this one row carries just its kind and name, and
    // marks the place of the editor. The section has an empty header.
    Row editor;
    editor.kind = Kind::keys;
    editor.name = QStringLiteral("keys");
    return Section{QStringLiteral("keys"), QString(), std::nullopt, {editor}, std::nullopt};
}

// ---- About ----

SettingsPage::Section SettingsPage::about() const
{
    Section section{QStringLiteral("about"), QStringLiteral("About"), std::nullopt, {}, std::nullopt};
    section.rows << line(QStringLiteral("version"), QStringLiteral("Quillory"), versionLine());
    Row copies = line(QStringLiteral("copies"), QStringLiteral("Your copies"));
    SettingsPage *self = const_cast<SettingsPage *>(this);
    // Disabled when no app is enabled, since the task would then have nothing to read.
    copies.buttons << button(QStringLiteral("readAgain"), QStringLiteral("Read every app again"), [self] { self->readEveryAppAgain(); },
                             !parts.sources.enabled().isEmpty());
    copies.buttons << button(QStringLiteral("showInFinder"), QStringLiteral("Show in Finder"),
                             [] { Workspace::current().reveal(QuilloryPaths::support()); });
    section.rows << copies;
    // The text depends on sync, because a copy in iCloud exists just while the iPhone gets one.
    section.rows << note(QStringLiteral("copiesNote"),
                         parts.phone.syncOn()
                             ? QStringLiteral("No account and no server. Quillory keeps its copies in one file on this Mac, and in your own "
                                              "iCloud for your iPhone.")
                             : QStringLiteral("No account and no server. Quillory keeps its copies in one file on this Mac."));
    return section;
}

// Reads the enabled apps one after another in a background task. Each reading is awaited before
// the next begins, so they do not all run at once, and the call itself returns without waiting for
// them.
void SettingsPage::readEveryAppAgain()
{
    if (!model)
        return;
    parts.tasks.start([&sources = parts.sources, &control = parts.control]() -> MainTask {
        // The set is read as each source's turn comes, so a source connected or disconnected
        // meanwhile is read or skipped by its state then.
        for (Source source : SourceInfo::allCases()) {
            if (!sources.enabled().contains(source))
                continue;
            QCoro::Task<> reading = control.readAgain(source);
            co_await std::move(reading);
        }
    });
}

// A version of 2.3 with build 45 gives "Version 2.3 (45)". Without a build the brackets are
// dropped, and without a version the text falls back to "1.0".
QString SettingsPage::versionLine()
{
    const QString version = BundleInfo::text(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("1.0"));
    const QString build = BundleInfo::text(QStringLiteral("CFBundleVersion")).value_or(QString());
    return QStringLiteral("Version ") + version + (build.isEmpty() ? QString() : QStringLiteral(" (") + build + QLatin1Char(')'));
}

// These words go into the page's JSON dump, so renaming one changes the dumped text. The empty
// result at the end is for a value outside the enum.
QString rawValue(SettingsPage::Tone tone)
{
    switch (tone) {
    case SettingsPage::Tone::plain: return QStringLiteral("plain");
    case SettingsPage::Tone::secondary: return QStringLiteral("secondary");
    case SettingsPage::Tone::tertiary: return QStringLiteral("tertiary");
    case SettingsPage::Tone::orange: return QStringLiteral("orange");
    }
    return {};
}

// Gives the word written as "kind" in the dump. A new kind needs a case here, or its rows would be
// dumped with an empty kind.
QString rawValue(SettingsPage::Row::Kind kind)
{
    switch (kind) {
    case Kind::toggle: return QStringLiteral("toggle");
    case Kind::picker: return QStringLiteral("picker");
    case Kind::segmented: return QStringLiteral("segmented");
    case Kind::field: return QStringLiteral("field");
    case Kind::note: return QStringLiteral("note");
    case Kind::line: return QStringLiteral("line");
    case Kind::homeCard: return QStringLiteral("homeCard");
    case Kind::zone: return QStringLiteral("zone");
    case Kind::chips: return QStringLiteral("chips");
    case Kind::reach: return QStringLiteral("reach");
    case Kind::activity: return QStringLiteral("activity");
    case Kind::keys: return QStringLiteral("keys");
    }
    return {};
}

#include "moc_SettingsPage.cpp"
