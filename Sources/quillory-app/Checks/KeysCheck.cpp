/*
 * Presses the app's shortcuts and checks what each one changes in the model, the menus and the
 * focus. go finds the window and its menu bar, then awaits five phases in turn: menus, pages,
 * commands, remap and recorder. Input takes two routes: send triggers the menu item that carries a
 * combination, while tap types a real key into the window, which the recorder needs. The phases
 * share one key map and one navigation state, so each puts back what the next relies on, and go
 * resets the map at the end.
 */
#include "Checks/KeysCheck.h"

#include "Checks/CheckKeys.h"
#include "Checks/CheckMenus.h"
#include "Checks/CheckRun.h"
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/HomeLayout.h"
#include "Model/KeyInput.h"
#include "Model/Keys.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "Model/SourceStatus.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Parts/PageDump.h"

#include <QHash>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>

namespace {

using CheckMenus::Entry;
using CheckMenus::MenuKey;

// A key's outcome is read this long after it, the menus follow a moved key within the next,
// and a page or a refresh has settled after the last two.
constexpr double keyWait = 450;
constexpr double remapWait = 600;
constexpr double pageWait = 800;
constexpr double refreshWait = 900;

const QList<std::pair<KeyAction, Pane::Kind>> pageKeys{
    {KeyAction::today, Pane::Kind::today},       {KeyAction::tomorrow, Pane::Kind::tomorrow},
    {KeyAction::comingUp, Pane::Kind::comingUp}, {KeyAction::stream, Pane::Kind::stream},
    {KeyAction::people, Pane::Kind::people},     {KeyAction::saves, Pane::Kind::saves},
    {KeyAction::inbox, Pane::Kind::inbox},       {KeyAction::plans, Pane::Kind::plans},
    {KeyAction::connections, Pane::Kind::connections}, {KeyAction::home, Pane::Kind::home},
};

// The class name without its namespaces: "A::B::Field" gives "Field". lastIndexOf gives -1 when
// there are no colons, and the name is then used whole.
QString typeName(const QObject *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

class KeysRun {
public:
    explicit KeysRun(AppModel &model) : model(model), keys(model.keys()), run(*CheckStyle::named(QStringLiteral("keysCheck"))) {}

    QCoro::Task<> go();

private:
    // No value means that the action has no keys at the moment. Read from the map each time, so it
    // follows a remap at once.
    std::optional<KeyCombo> combo(KeyAction action) const { return keys.map().combo(action); }
    // The shortcut's label, "-" for none.
    QString comboLabel(KeyAction action) const
    {
        const auto current = combo(action);
        return current ? current->label() : QStringLiteral("-");
    }
    QString page() const
    {
        const auto selection = model.navigation().selection();
        return selection ? PageDump::pane(*selection) : QStringLiteral("nothing");
    }
    // With nothing selected the optional is empty and equals no pane, so this is false.
    bool showing(Pane::Kind kind) const { return model.navigation().selection() == Pane{kind}; }
    QString noteText(const QString &otherwise) const { return keys.note() ? keys.note()->text : otherwise; }
    // A refusal must leave three things: the recorder still waiting on Find, a warning note, and
    // the old keys in place. That the recorder still waits is also what lets the next key be tried
    // without starting it again.
    bool refusedKeepingFind(const std::optional<KeyCombo> &before) const
    {
        return keys.recording() == KeyAction::find && keys.note() && keys.note()->warn && combo(KeyAction::find) == before;
    }
    // The window a person looks at: shown and not minimised.
    bool windowShown() const { return window && window->isVisible() && !window->isMinimized(); }
    // Leaves no text field focused, so that a later key does not start out inside Search or the
    // add line.
    void dropFocus()
    {
        if (window && window->focusWidget())
            window->focusWidget()->clearFocus();
    }
    QList<Entry> items() const { return CheckMenus::items(bar); }

    // Looks up the action's current keys, so after a remap it sends the new ones. The result is
    // false when the action has no keys or no enabled menu item carries them; the wait takes place
    // in either case.
    QCoro::Task<bool> press(KeyAction action)
    {
        const bool handled = KeysCheck::send(bar, combo(action));
        co_await CheckRun::settle(keyWait);
        co_return handled;
    }
    // Goes past the menu lookup in send and hands the key to the window, where an open recorder
    // can take it.
    QCoro::Task<> tap(quint16 code, QString characters, KeyMods mods)
    {
        CheckKeys::type(window, code, characters, mods);
        co_await CheckRun::settle(keyWait);
    }

    QCoro::Task<> menus();
    QCoro::Task<> pages();
    QCoro::Task<> commands();
    QCoro::Task<> remap();
    QCoro::Task<> recorder();

    AppModel &model;
    Keys &keys;
    CheckRun run;
    // QPointer turns null when the widget is destroyed, so a window that closes during a wait is
    // seen by the null tests above instead of being left dangling.
    QPointer<QWidget> window;
    QPointer<QMenuBar> bar;
};

QCoro::Task<> KeysRun::go()
{
    co_await run.begin();
    window = run.window();
    bar = CheckMenus::bar(window);
    // The phases below walk this bar, so without one the run stops here.
    if (!bar)
        co_await run.stop(run.style.windowStop);
    co_await menus();
    co_await pages();
    co_await commands();
    co_await remap();
    co_await recorder();
    keys.setRecording(std::nullopt);
    // The last recorder step leaves Quick Hide on keys it has just been given, so the map is put
    // back before the run ends.
    keys.resetAll();
    co_await run.end();
}

// Groups the menu paths by their key, then looks up each action's keys in that table. An action
// passes when exactly one item carries them: none means that the menu lacks the shortcut, and two
// mean that items compete for it.
QCoro::Task<> KeysRun::menus()
{
    const QList<Entry> entries = items();
    CheckMenus::list(run, entries);
    QHash<MenuKey, QStringList> paths;
    for (const Entry &entry : entries)
        paths[entry.key].append(entry.path);
    for (KeyAction action : KeyActionInfo::allCases()) {
        const auto current = combo(action);
        // Counts as a failure, and moving on keeps the empty optional from being read below.
        if (!current) {
            run.check(title(action) + QStringLiteral(" has keys"), false, QStringLiteral("none"));
            continue;
        }
        // Actions are compared in the menu's own form of a key, not as a KeyCombo. Keys that have
        // no such form give an empty list, and the check fails.
        const auto key = MenuKey::of(KeyInput::equivalent(*current));
        const QStringList on = key ? paths.value(*key) : QStringList();
        run.check(title(action) + QStringLiteral(" is ") + (key ? key->label() : current->label()) + QStringLiteral(" in the menus"),
                  on.size() == 1, on.join(QStringLiteral(", ")));
    }
    // There is nothing to await here; this statement is what makes the function a coroutine and
    // gives its caller a task.
    co_return;
}

// Presses the key of each page in pageKeys, then walks back and forward through the history this
// leaves.
QCoro::Task<> KeysRun::pages()
{
    Navigation &navigation = model.navigation();
    navigation.setSearch(QString());
    // The first key goes to Today and the last to Home, so starting from Home makes each press a
    // real change of page; a key that does nothing can't pass.
    navigation.setSelection(Pane{Pane::Kind::home});
    co_await CheckRun::settle(pageWait);
    for (const auto &pageKey : pageKeys) {
        const bool handled = co_await press(pageKey.first);
        run.check(comboLabel(pageKey.first) + QStringLiteral(" goes to ") + title(pageKey.first), handled && showing(pageKey.second),
                  page() + QStringLiteral(" showing"));
    }

    // Builds a known history: Today, then Connections. Back must give Today and forward
    // Connections again.
    co_await press(KeyAction::today);
    co_await press(KeyAction::connections);
    co_await press(KeyAction::back);
    run.check(comboLabel(KeyAction::back) + QStringLiteral(" goes back"), showing(Pane::Kind::today), page());
    co_await press(KeyAction::forward);
    run.check(comboLabel(KeyAction::forward) + QStringLiteral(" goes forward"), showing(Pane::Kind::connections), page());
    // commands starts from Home, where arranging it is checked.
    co_await press(KeyAction::home);
}

QCoro::Task<> KeysRun::commands()
{
    // The counter may already be above 0, so the checks use the difference from this value and
    // want exactly 1.
    const int refreshes = model.refreshes();
    bool handled = co_await press(KeyAction::refresh);
    run.check(QStringLiteral("⌘R refreshes"), handled && model.refreshes() == refreshes + 1,
              QString::number(model.refreshes() - refreshes) + QStringLiteral(" refresh"));
    co_await CheckRun::settle(refreshWait);
    const auto note = model.sources().refreshNote();
    // Either state of the note passes. The detail tells them apart: a reading count of 1 or more
    // is given as still reading, otherwise the number read is shown.
    run.check(QStringLiteral("Refresh shows its line"), note.has_value(),
              !note                ? QStringLiteral("nothing")
                  : note->reading >= 1 ? QStringLiteral("reading ") + QString::number(note->reading)
                                       : QStringLiteral("read ") + QString::number(note->read));

    handled = co_await press(KeyAction::find);
    // The widget that has the focus must be the line edit named "search"; another text field with
    // the focus fails, and its class is then given in the detail.
    const QWidget *focus = window ? window->focusWidget() : nullptr;
    const auto *field = qobject_cast<const QLineEdit *>(focus);
    run.check(comboLabel(KeyAction::find) + QStringLiteral(" puts the cursor in Search"),
              handled && field && field->objectName() == u"search",
              field ? typeName(field) : (focus ? typeName(focus) : QStringLiteral("nothing")) + QStringLiteral(" has focus"));
    dropFocus();

    // The state at the start is compared with, not assumed, for hiding and showing again. The menu
    // text in between, "Show Sidebar", is right only if the sidebar was visible here.
    const bool sidebarShown = model.sidebar().sidebarShown();
    handled = co_await press(KeyAction::sidebar);
    run.check(comboLabel(KeyAction::sidebar) + QStringLiteral(" hides the sidebar"), handled && model.sidebar().sidebarShown() != sidebarShown, QString());
    // Collected again after the key, because the list made earlier would still hold the old title.
    const QList<Entry> now = items();
    // Matches the start and end of the path only, so the item is found under either wording and
    // the check can report the one it has.
    const auto sidebarItem = std::find_if(now.cbegin(), now.cend(), [](const Entry &entry) {
        return entry.path.startsWith(QLatin1String("View")) && entry.path.endsWith(QLatin1String("Sidebar"));
    });
    const bool hasItem = sidebarItem != now.cend();
    run.check(QStringLiteral("…and the menu says Show Sidebar"), hasItem && sidebarItem->path.endsWith(QLatin1String("Show Sidebar")),
              hasItem ? sidebarItem->path : QStringLiteral("-"));
    co_await press(KeyAction::sidebar);
    run.check(QStringLiteral("…and shows it again"), model.sidebar().sidebarShown() == sidebarShown, QString());

    // Like the sidebar: one press must flip the state, with Home in front, and a second must bring
    // it back.
    const bool arranging = model.home().customizingHome();
    handled = co_await press(KeyAction::editHome);
    run.check(comboLabel(KeyAction::editHome) + QStringLiteral(" arranges Home"),
              handled && model.home().customizingHome() != arranging && showing(Pane::Kind::home), QString());
    co_await press(KeyAction::editHome);
    run.check(QStringLiteral("…and stops"), model.home().customizingHome() == arranging, QString());

    // The prompt is read at once too: a key that only opened the add line would close it again.
    AddLine &line = model.bar();
    ProjectBook &book = model.projectBook();
    int focusRequest = line.focusRequest();
    // Uses send and not press, because press would wait first and the prompt has to be read
    // straight after the trigger.
    handled = KeysCheck::send(bar, combo(KeyAction::newProject));
    const bool promptAtOnce = book.projectPrompt().has_value();
    co_await CheckRun::settle(keyWait);
    // A changed count means that the key reached the add line. The prompt must be there both at
    // once and after the wait, with this count unmoved.
    const bool wentToAdd = line.focusRequest() != focusRequest;
    run.check(comboLabel(KeyAction::newProject) + QStringLiteral(" asks for a new project"),
              handled && promptAtOnce && book.projectPrompt().has_value() && !wentToAdd,
              wentToAdd ? QStringLiteral("went to Add instead") : QString());
    book.setProjectPrompt(std::nullopt);
    // The sheet took the keyboard; once it closes a window manager hands it back to the main
    // window, which a bare window system (offscreen, Xvfb alone) leaves undone.
    co_await CheckRun::activate(window);

    // Read again, since the check below wants exactly one more request from this point on.
    focusRequest = line.focusRequest();
    handled = co_await press(KeyAction::add);
    run.check(comboLabel(KeyAction::add) + QStringLiteral(" goes to the add line"), handled && line.focusRequest() == focusRequest + 1, QString());
    dropFocus();

    handled = co_await press(KeyAction::settings);
    run.check(comboLabel(KeyAction::settings) + QStringLiteral(" opens Settings"), handled && showing(Pane::Kind::settings), QString());
    // Leaves Settings, so that the next phase starts on Home.
    co_await press(KeyAction::home);
}

// Moves Refresh to a second combination and shows that the old one is dead, the new one works and
// the menu displays it. Both use key 15 with "r", so Shift is the one difference.
QCoro::Task<> KeysRun::remap()
{
    keys.set(KeyAction::refresh, KeyCombo{15, QStringLiteral("r"), KeyMods::shift | KeyMods::command});
    co_await CheckRun::settle(remapWait);
    const int refreshes = model.refreshes();
    // The old keys are spelled out here, because press would look up the new ones. Both signs are
    // needed: no enabled item answered, and the refresh count did not move.
    const bool handled = KeysCheck::send(bar, KeyCombo{15, QStringLiteral("r"), KeyMods::command});
    co_await CheckRun::settle(keyWait);
    run.check(QStringLiteral("After moving Refresh, ⌘R does nothing"), model.refreshes() == refreshes && !handled,
              QString::number(model.refreshes() - refreshes) + QStringLiteral(" refresh"));

    // The count is still compared with the value from before the old keys were sent, so exactly
    // one refresh over both attempts passes.
    const bool moved = co_await press(KeyAction::refresh);
    run.check(QStringLiteral("…and ⇧⌘R refreshes"), moved && model.refreshes() == refreshes + 1,
              QString::number(model.refreshes() - refreshes) + QStringLiteral(" refresh"));
    // The earlier lists were made before the keys moved, so the menu is walked afresh.
    const QList<Entry> now = items();
    const auto refreshItem = std::find_if(now.cbegin(), now.cend(), [](const Entry &entry) { return entry.path.endsWith(QLatin1String("Refresh")); });
    const bool hasItem = refreshItem != now.cend();
    run.check(QStringLiteral("…and the View menu shows ⇧⌘R"), hasItem && refreshItem->key.label() == u"⇧⌘R",
              hasItem ? refreshItem->key.label() : QStringLiteral("no Refresh item"));
    // Only Refresh was changed, so only it is reset; the wait after this lets the menus follow
    // before the recorder phase.
    keys.reset(KeyAction::refresh);
    co_await CheckRun::settle(refreshWait);
}

// Feeds keys to the shortcut recorder and checks the four ways it can go: refused, taken,
// cancelled or cleared. A refusal leaves it recording, while the other outcomes end it, so
// setRecording comes before each key that follows one of those.
QCoro::Task<> KeysRun::recorder()
{
    // The keys before recording starts; a refusal has to leave exactly these.
    const auto find = combo(KeyAction::find);
    keys.setRecording(KeyAction::find);
    co_await tap(38, QStringLiteral("j"), {});
    run.check(QStringLiteral("A plain J is refused"), refusedKeepingFind(find), noteText(QStringLiteral("no note")));

    // Typed with the recorder still open from the refused J. The window is tested as well, since
    // Command-H hides an app on the Mac, and a refused key must not do that.
    co_await tap(4, QStringLiteral("h"), KeyMods::command);
    run.check(QStringLiteral("⌘H (the Mac's) is refused"), refusedKeepingFind(find) && windowShown(), noteText(QStringLiteral("no note")));

    co_await tap(38, QStringLiteral("j"), KeyMods::control | KeyMods::option | KeyMods::command);
    const QString findLabel = comboLabel(KeyAction::find);
    // Once keys are taken, the recorder must have closed by itself, with the new label in the map.
    run.check(QStringLiteral("⌃⌥⌘J is taken"), !keys.recording() && findLabel == u"⌃⌥⌘J", combo(KeyAction::find) ? findLabel : QStringLiteral("none"));
    keys.reset(KeyAction::find);

    // Gives Today the keys that Refresh holds. They must move, not be shared: Refresh ends with
    // none, and a note says so without being a warning.
    keys.setRecording(KeyAction::today);
    co_await tap(15, QStringLiteral("r"), KeyMods::command);
    run.check(QStringLiteral("⌘R moves to Today and leaves Refresh with none"),
              comboLabel(KeyAction::today) == u"⌘R" && !combo(KeyAction::refresh) && keys.note() && !keys.note()->warn,
              noteText(QStringLiteral("no note")));

    // Undoes the move above, and the check names both defaults, so it also proves that Refresh has
    // its keys again.
    keys.resetAll();
    run.check(QStringLiteral("Reset All puts every key back"),
              !keys.map().anyChanged() && comboLabel(KeyAction::refresh) == u"⌘R" && comboLabel(KeyAction::today) == u"⌘2", QString());

    const auto add = combo(KeyAction::add);
    keys.setRecording(KeyAction::add);
    // Escape ends the recording without being recorded itself, so Add must hold the same keys as
    // before.
    co_await tap(53, QStringLiteral("\x1b"), {});
    run.check(QStringLiteral("Escape keeps the old keys"), !keys.recording() && combo(KeyAction::add) == add, QString());

    keys.setRecording(KeyAction::sidebar);
    // Delete clears the action, which differs from Escape: the recorder closes in both cases, but
    // here no keys remain.
    co_await tap(51, QStringLiteral("\x7f"), {});
    run.check(QStringLiteral("Delete leaves it with none"), !keys.recording() && !combo(KeyAction::sidebar), noteText(QString()));

    // Gives the sidebar its keys back, so the Quick Hide step starts from the default map.
    keys.resetAll();
    keys.setRecording(KeyAction::quickHide);
    co_await tap(40, QStringLiteral("k"), KeyMods::command);
    // The key must be recorded and not carried out: the map holds it, while the model is not
    // hidden and no cover exists.
    run.check(QStringLiteral("Setting ⌘K in Settings never hides Quillory"),
              !model.hidden() && !QuickHide::shared().cover() && comboLabel(KeyAction::quickHide) == u"⌘K", QString());
}

} // namespace

// Triggers the menu item that carries these keys and tells whether it did. True says that an
// enabled item was triggered, not that it had an effect, so callers check the outcome on their
// own.
bool KeysCheck::send(const QMenuBar *bar, const std::optional<KeyCombo> &combo)
{
    if (!combo)
        return false;
    const QKeySequence sequence = KeyInput::equivalent(*combo);
    if (sequence.isEmpty())
        return false;
    for (const CheckMenus::Item &item : CheckMenus::walk(bar)) {
        // The first item in walk order with this sequence decides; later ones with the same keys
        // are not tried.
        if (!item.action->shortcuts().contains(sequence))
            continue;
        // Brings the item up to date before its enabled state is read, so the answer does not rest
        // on how the menu last looked.
        CheckMenus::update(item.action);
        // A disabled item counts as not handled, as a real key press would do nothing there.
        if (!item.action->isEnabled())
            return false;
        item.action->trigger();
        return true;
    }
    return false;
}

MainTask KeysCheck::run(AppModel &model)
{
    // Held in the task's frame, so the model reference, the window and the bar last through the
    // awaits of all five phases.
    KeysRun keys(model);
    co_await keys.go();
}
