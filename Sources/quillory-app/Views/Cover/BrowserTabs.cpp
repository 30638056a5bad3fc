/*
 * Keeps a browser cover's tabs with the place of the current one, and turns key presses into
 * operations on them. The constructor builds the opening tabs, loads the chosen one and starts a
 * task that loads the others later. Selecting, opening and closing tabs emit signals as the list
 * and index change, then call the action given to setChanged, from which the window redraws
 * itself. An event filter on the application hands the window's key presses to key(), which uses
 * the same operations. The close() without arguments ends the background loading and the key
 * handling and stops the tabs.
 */
#include "Views/Cover/BrowserTabs.h"

#include "MainTask.h"
#include "Model/KeyInput.h"
#include "Model/Keys.h"
#include "Views/Cover/WebTab.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

// With five tabs, one of them loaded by the constructor, the other four start at about 1.5, 2.0,
// 2.5 and 3.0, unless they are selected sooner.
constexpr double preloadDelay = 1.5;
constexpr double preloadGap = 0.5;

// Key positions of the US ANSI keyboard.
enum Code : quint16 {
    keyW = 13,
    keyR = 15,
    keyT = 17,
    key1 = 18,
    key2 = 19,
    key3 = 20,
    key4 = 21,
    key6 = 22,
    key5 = 23,
    key9 = 25,
    key7 = 26,
    key8 = 28,
    keyRightBracket = 30,
    keyLeftBracket = 33,
    keyL = 37,
    keyTab = 48,
};

// 9 has no number here: key() treats it as the last tab, however many there are.
std::optional<int> tabNumber(quint16 code)
{
    switch (code) {
    case key1: return 1;
    case key2: return 2;
    case key3: return 3;
    case key4: return 4;
    case key5: return 5;
    case key6: return 6;
    case key7: return 7;
    case key8: return 8;
    default: return std::nullopt;
    }
}

// Text without a scheme, such as "example.com", parses as a relative path with no host and so
// gives none.
std::optional<QUrl> hostUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

const QList<BrowserTabs::Site> &BrowserTabs::sites()
{
    static const QList<Site> list = {
        {QStringLiteral("https://en.wikipedia.org/wiki/Main_Page"), QStringLiteral("Wikipedia, the free encyclopedia")},
        {QStringLiteral("https://www.google.com/"), QStringLiteral("Google")},
        {QStringLiteral("https://www.amazon.com/"), QStringLiteral("Amazon.com. Spend less. Smile more.")},
        {QStringLiteral("https://finance.yahoo.com/"), QStringLiteral("Yahoo Finance")},
        {QStringLiteral("https://www.reddit.com/"), QStringLiteral("Reddit - Dive into anything")},
    };
    return list;
}

QString BrowserTabs::siteHost(const QString &address)
{
    const std::optional<QUrl> url = hostUrl(address);
    QString host = url ? url->host() : address;
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

BrowserTabs::BrowserTabs(const QString &first, TabFactory &factory, Keys *keys, QObject *parent)
    : QObject(parent)
    , factory(&factory)
    , keys(keys)
{
    // A copy, so that putting another site in the first place below leaves the shared list as it
    // was.
    QList<Site> opening = sites();
    const QString firstHost = siteHost(first);
    std::optional<int> matched;
    // Only the host is compared. A first address on a listed host selects that site's tab, which
    // loads the site's own address, not the path that was asked for.
    for (int i = 0; i < opening.size(); ++i) {
        if (siteHost(opening.at(i).url) == firstHost) {
            matched = i;
            break;
        }
    }
    // An unlisted address takes the place of the first site, with its host as the title. One
    // without a host changes nothing, and the first site opens.
    if (!matched) {
        if (const std::optional<QUrl> url = hostUrl(first))
            opening[0] = Site{first, url->host()};
    }
    for (const Site &site : std::as_const(opening))
        list.append(new WebTab(site.url, site.title, factory, this));
    index = matched.value_or(0);
    list.at(index)->load();

    preload = tasks.start([this]() -> MainTask {
        (void)co_await Tasks::sleep(preloadDelay);
        // The list can change during the sleeps, so the task walks a copy: a tab deleted meanwhile
        // reads as null, and newTab() loads its own tabs.
        QList<QPointer<WebTab>> pending;
        for (WebTab *tab : std::as_const(list))
            pending.append(tab);
        for (const QPointer<WebTab> &tab : std::as_const(pending)) {
            if (Tasks::isCancelled())
                co_return;
            // Passed over without a sleep, so a tab already started doesn't delay the next one.
            if (!tab || tab->started())
                continue;
            tab->load();
            (void)co_await Tasks::sleep(preloadGap);
        }
    });

    listening = true;
    qApp->installEventFilter(this);
}

BrowserTabs::~BrowserTabs()
{
    if (listening)
        qApp->removeEventFilter(this);
}

void BrowserTabs::setCurrent(int at)
{
    if (at == index)
        return;
    index = at;
    emit currentChanged();
}

void BrowserTabs::changed()
{
    if (changedAction)
        changedAction();
}

// The caller takes the tab out of the list or replaces the list, since the tab is deleted once
// control is back in the event loop.
void BrowserTabs::drop(WebTab *tab)
{
    tab->stop();
    // The tab may be the one whose page is calling in right now.
    tab->deleteLater();
}

// A place outside the list and the current place are ignored. A tab that the background task
// hasn't reached yet is loaded here.
void BrowserTabs::select(int at)
{
    if (at < 0 || at >= list.size() || at == index)
        return;
    setCurrent(at);
    if (!currentTab()->started())
        currentTab()->load();
    changed();
}

void BrowserTabs::newTab(const std::optional<QUrl> &url)
{
    const std::optional<QString> start = url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt;
    const QString title = url ? url->host() : WebTab::startPageTitle;
    auto *tab = new WebTab(start, title, *factory, this);
    list.insert(index + 1, tab);
    emit tabsChanged();
    setCurrent(index + 1);
    tab->load();
    if (!url)
        focusField();
    changed();
}

// Closing the last tab puts a start page in its place, as currentTab() needs at least one tab in
// the list.
void BrowserTabs::close(int at)
{
    if (at < 0 || at >= list.size())
        return;
    if (list.size() == 1) {
        drop(list.first());
        auto *blank = new WebTab(std::nullopt, WebTab::startPageTitle, *factory, this);
        list = {blank};
        emit tabsChanged();
        setCurrent(0);
        blank->load();
        focusField();
    } else {
        drop(list.takeAt(at));
        emit tabsChanged();
        // Closing tab 1 while 3 is current moves the index to 2, on the same tab. Closing the
        // current tab at the end, 4 of places 0 to 4, leaves four tabs and moves the index to 3.
        if (at < index || index == list.size()) {
            index -= 1;
            emit currentChanged();
        } else if (at == index) {
            // Another tab now stands at the current place.
            emit currentChanged();
        }
        if (!currentTab()->started())
            currentTab()->load();
    }
    changed();
}

// Runs once; later calls return at the flag. The background task is cancelled before the tabs are
// stopped, so it starts no further load, and clearing the action keeps late page changes from
// reaching the window.
void BrowserTabs::close()
{
    if (shut)
        return;
    shut = true;
    preload.cancel();
    if (listening) {
        listening = false;
        qApp->removeEventFilter(this);
    }
    for (WebTab *tab : std::as_const(list))
        tab->stop();
    changedAction = nullptr;
}

void BrowserTabs::focusField()
{
    ++focusRequests;
    emit focusAddressChanged();
    // Queued so that the action runs after the caller is done: newTab() still has to call
    // changed(), which shows the new page. Qt drops the call if this object is gone by then.
    QMetaObject::invokeMethod(this, [this] {
        if (focusAction)
            focusAction();
    }, Qt::QueuedConnection);
}

// Changes in background tabs don't reach the window's action.
void BrowserTabs::pageChanged(WebTab *tab)
{
    if (tab == currentTab())
        changed();
}

// Auto-repeat is refused, so holding command-W closes one tab and not a row of them.
bool BrowserTabs::key(const QKeyEvent &event)
{
    if (!coverWindow || event.isAutoRepeat())
        return false;
    const std::optional<KeyCombo> pressed = KeyInput::combo(event);
    if (!pressed)
        return false;
    // Tested before the browser's own keys, so a quick-hide shortcut that equals one of them, say
    // command-T, still hides.
    if (keys) {
        const std::optional<KeyCombo> hide = keys->map().combo(KeyAction::quickHide);
        if (hide && hide->code == pressed->code && hide->mods == pressed->mods)
            return false;
    }
    const KeyMods command = KeyMods::command;
    const KeyMods control = KeyMods::control;
    const KeyMods commandShift = KeyMods::command | KeyMods::shift;
    const KeyMods controlShift = KeyMods::control | KeyMods::shift;
    // Keeps the four modifiers the browser tells apart, so the comparisons below are exact:
    // command-shift-W is not command-W.
    const KeyMods mods{quint8(pressed->mods.raw & (command | KeyMods::shift | KeyMods::option | control).raw)};
    const quint16 code = pressed->code;
    const int count = int(list.size());
    if (mods == command) {
        if (const std::optional<int> number = tabNumber(code)) {
            // A number beyond the end means the last tab: command-7 with three tabs selects place
            // 2.
            select(std::min(*number, count) - 1);
            return true;
        }
        switch (code) {
        case keyW:
            close(index);
            return true;
        case keyR:
            currentTab()->engine().reload();
            return true;
        case keyT:
            newTab(std::nullopt);
            return true;
        case key9:
            select(count - 1);
            return true;
        case keyL:
            focusField();
            return true;
        case keyLeftBracket:
            currentTab()->engine().back();
            return true;
        case keyRightBracket:
            currentTab()->engine().forward();
            return true;
        default:
            return false;
        }
    }
    if ((mods == control && code == keyTab) || (mods == commandShift && code == keyRightBracket)) {
        select((index + 1) % count);
        return true;
    }
    if ((mods == controlShift && code == keyTab) || (mods == commandShift && code == keyLeftBracket)) {
        // Adding count keeps the remainder from going negative: from place 0 of five, (0 + 5 - 1)
        // % 5 is 4.
        select((index + count - 1) % count);
        return true;
    }
    return false;
}

bool BrowserTabs::eventFilter(QObject *watched, QEvent *event)
{
    // The key reaches the window first and then the widget with the focus; the window's copy
    // alone is looked at, so each press counts once.
    if (event->type() != QEvent::KeyPress || !coverWindow || watched != coverWindow->windowHandle())
        return false;
    // A true result stops the event here, so the page doesn't also receive a key the browser used.
    return key(*static_cast<QKeyEvent *>(event));
}

#include "moc_BrowserTabs.cpp"
