/*
 * Types keys into a cover window that looks like a browser, and reports after each step whether
 * the tabs, the toolbar and the page in front are as expected. tabsCheck builds a TabKeys around
 * the browser's tabs, the cover widget and the caller's check callback, then awaits go. Keys go in
 * through the widget, while results are read back from the tab list and the widget tree, so the
 * two must agree. The steps run in a fixed order, and each key step starts from the tab and focus
 * state the one before it left, so none can be moved or dropped alone.
 */
#include "Checks/HideCheck.h"

#include "Checks/CheckKeys.h"
#include "Checks/CheckRun.h"
#include "Checks/CoverLook.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/WebTab.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <QUrl>

// The checks link without the cover's library, which holds the web engine: only the inline
// parts of the browser and its tabs are used here.

namespace {

// The name label of each everyday site's host, in the order of the cover's tabs.
const QStringList siteWords = {QStringLiteral("wikipedia"), QStringLiteral("google"), QStringLiteral("amazon"),
                               QStringLiteral("yahoo"), QStringLiteral("reddit")};

// Every identifier but the flexible space's is an item of the cover's toolbar.
const QStringList toolbarItems = {QLatin1String(BrowserWindow::tabsMenu), QLatin1String(BrowserWindow::nav),
                                  QLatin1String(BrowserWindow::address),  QLatin1String(BrowserWindow::comb),
                                  QLatin1String(BrowserWindow::share),    QLatin1String(BrowserWindow::plus),
                                  QLatin1String(BrowserWindow::overview)};

constexpr double keyWait = 600;
constexpr double iconWait = 500;
constexpr int iconLooks = 17;
// The least height of the tab strip that passes: 28 is enough, 27 fails.
constexpr int tabRowLeast = 28;

// Key positions of the US ANSI keyboard.
constexpr quint16 keyW = 13;
constexpr quint16 keyT = 17;
constexpr quint16 key1 = 18;
constexpr quint16 key3 = 20;
constexpr quint16 keyL = 37;
constexpr quint16 keyTab = 48;

QString tabHost(const WebTab &tab)
{
    const std::optional<QUrl> url = tab.url();
    if (!url)
        return QStringLiteral("-");
    const QString text = url->toString(QUrl::FullyEncoded);
    QString host = QUrl(text).host(QUrl::FullyEncoded);
    if (host.isEmpty())
        host = text;
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

class TabKeys {
public:
    // Keeps references and copies nothing: the browser's tabs, the cover and the callback must
    // outlive this object through each wait in go.
    TabKeys(BrowserWindow &browser, QWidget &cover, const HideCheck::Check &check)
        : tabs(browser.tabs())
        , cover(cover)
        , check(check)
    {
    }

    QCoro::Task<> go();

private:
    // Types one key into the cover, then waits keyWait, so a caller can read what the key changed
    // as soon as its co_await is done.
    QCoro::Task<> key(quint16 code, QString characters, KeyMods mods)
    {
        CheckKeys::type(&cover, code, characters, mods);
        co_await CheckRun::settle(keyWait);
    }

    QStringList hosts() const
    {
        QStringList list;
        for (const WebTab *tab : tabs.tabs())
            list.append(tabHost(*tab));
        return list;
    }

    // True when the tabs match siteWords one for one, in the same order. A host only has to
    // contain its word, so en.wikipedia.org passes for "wikipedia", but two tabs that swapped
    // places fail.
    bool everyday() const
    {
        const QStringList list = hosts();
        // Besides failing on a wrong count, this keeps the index below valid for both lists.
        if (list.size() != siteWords.size())
            return false;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!list.at(i).contains(siteWords.at(i)))
                return false;
        }
        return true;
    }

    // value() gives a null pointer when the current index lies outside the list; front turns that
    // into an empty text and shown into false.
    const WebTab *selected() const { return tabs.tabs().value(tabs.current()); }
    QString front() const { return selected() ? selected()->title() : QString(); }

    // The selected tab's page is what the window shows, under that page's title.
    bool shown() const
    {
        // A cover that is not a QMainWindow, or has no central widget, counts as showing nothing.
        const auto *window = qobject_cast<const QMainWindow *>(&cover);
        const QWidget *content = window ? window->centralWidget() : nullptr;
        if (!content || !selected())
            return false;
        // Looks at direct children alone, since a page has widgets of its own further down. The
        // first of them must be the selected tab's view, so switching the index without swapping
        // the page fails.
        const QList<QWidget *> pages = content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (pages.isEmpty() || !pages.first() || pages.first() != selected()->view())
            return false;
        return cover.windowTitle() == selected()->title();
    }

    // Takes the focus out of a text field. Without this, the address field left focused by
    // Command-T could satisfy the Command-L step even if that key did nothing.
    void dropFocus() const
    {
        if (QWidget *focused = cover.focusWidget())
            focused->clearFocus();
    }

    // The index counts from 0, so Command-3 is expected at 2. The page must have followed as well,
    // which shown tests.
    void checkSelected(const QString &name, int index) const
    {
        check(name, tabs.current() == index && shown(), QStringLiteral("in front: ") + front());
    }

    void checkToolbar() const;

    BrowserTabs &tabs;
    QWidget &cover;
    const HideCheck::Check &check;
};

// Sorts the cover's own toolbars into the tab strip and the rest, then reads the item names, the
// address width and the strip height. These join in one check, whose detail gives the numbers to
// tell which part failed.
void TabKeys::checkToolbar() const
{
    // The tab strip is a bar of its own under the toolbar.
    QList<QToolBar *> bars;
    for (QToolBar *bar : cover.findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar->objectName() != QLatin1String(BrowserWindow::tabStrip))
            bars.append(bar);
    }
    // Null when there is no toolbar; the ids then stay empty and the check fails instead of
    // reading through a null pointer.
    QToolBar *toolbar = bars.value(0);
    QStringList ids;
    QWidget *address = nullptr;
    if (toolbar) {
        for (QAction *action : toolbar->actions()) {
            // Toolbar items are known by the object name of their widget, so an action without a
            // widget has nothing to compare and is passed over.
            QWidget *item = toolbar->widgetForAction(action);
            if (!item)
                continue;
            ids.append(item->objectName());
            if (!address && item->objectName() == QLatin1String(BrowserWindow::address))
                address = item;
        }
    }
    // One toolbar that stays where it is, as the window's own.
    const bool unified = bars.size() == 1 && !toolbar->isMovable() && !toolbar->isFloatable();
    const QWidget *strip = cover.findChild<QToolBar *>(QLatin1String(BrowserWindow::tabStrip));
    const int addressWidth = address ? address->width() : 0;
    const int stripHeight = strip ? strip->height() : 0;
    bool named = true;
    for (const QString &id : toolbarItems)
        named = named && ids.contains(id);
    // Flexible spaces are taken out of the count: nine ids with two spaces among them read as 7
    // buttons. The number serves the detail text and has no part in the verdict.
    const qsizetype buttons = ids.size() - ids.count(QLatin1String(BrowserWindow::flexibleSpace));
    check(QStringLiteral("Safari's toolbar, tabs under it"),
          named && unified && strip && stripHeight >= tabRowLeast && address && addressWidth >= BrowserWindow::addressMin,
          QString::number(buttons) + QStringLiteral(" buttons, address ") + QString::number(addressWidth) + QStringLiteral(" wide, tab row ") +
              QString::number(stripHeight) + QStringLiteral(" high"));
}

QCoro::Task<> TabKeys::go()
{
    // Read before a key is typed, so the browser must arrive here with its five starting tabs and
    // the first one in front.
    check(QStringLiteral("Five everyday tabs"), everyday() && tabs.current() == 0 && shown(),
          hosts().join(QStringLiteral(", ")) + QStringLiteral("; in front: ") + front());

    checkToolbar();

    // Used twice, as the condition of the poll and for the final verdict, so both judge icons the
    // same way.
    const auto iconless = [this] {
        QStringList missing;
        for (const WebTab *tab : tabs.tabs()) {
            if (tab->icon().isNull())
                missing.append(tabHost(*tab));
        }
        return missing;
    };
    co_await CheckRun::poll([&] { return iconless().isEmpty(); }, iconWait, iconLooks);
    // The list is taken anew after the poll, so the check judges the icons as they stand then and
    // can name the hosts still without one.
    const QStringList missing = iconless();
    check(QStringLiteral("Every tab shows its site's icon"), missing.isEmpty(),
          missing.isEmpty() ? QStringLiteral("5 of 5") : QStringLiteral("missing: ") + CoverLook::list(missing));

    // The keys are typed into the cover: it must have the keyboard, as it would under a user's hands.
    co_await CheckRun::activate(&cover);
    co_await key(key3, QStringLiteral("3"), KeyMods::command);
    checkSelected(QStringLiteral("Command-3 shows the third tab"), 2);

    // Moves from index 2, left by Command-3, to 3; the step after it goes back to 2.
    co_await key(keyTab, QStringLiteral("\t"), KeyMods::control);
    checkSelected(QStringLiteral("Control-Tab goes to the next tab"), 3);

    co_await key(keyTab, QStringLiteral("\t"), KeyMods::control | KeyMods::shift);
    checkSelected(QStringLiteral("Control-Shift-Tab goes back"), 2);

    // A running count, read before the key: the check wants exactly one more request, so a tab
    // that opens without asking for the address field fails.
    const int asked = tabs.focusAddress();
    co_await key(keyT, QStringLiteral("t"), KeyMods::command);
    const bool typing = qobject_cast<QLineEdit *>(cover.focusWidget()) != nullptr;
    // The new tab is expected right after the selected one: from five tabs with 2 in front to six
    // with 3 in front.
    check(QStringLiteral("Command-T opens a tab, cursor in the address field"),
          tabs.tabs().size() == 6 && tabs.current() == 3 && tabs.focusAddress() == asked + 1 && typing && shown(),
          QString::number(tabs.tabs().size()) + QStringLiteral(" tabs, in front: ") + front() + QStringLiteral(", typing ") +
              (typing ? QStringLiteral("true") : QStringLiteral("false")));

    co_await key(keyW, QStringLiteral("w"), KeyMods::command);
    // everyday shows that the right tab went: closing one of the five sites instead would leave
    // five tabs, but not the five expected hosts.
    check(QStringLiteral("Command-W closes it"), tabs.tabs().size() == 5 && everyday() && shown(),
          QString::number(tabs.tabs().size()) + QStringLiteral(" tabs, in front: ") + front());
    dropFocus();

    co_await key(keyL, QStringLiteral("l"), KeyMods::command);
    QWidget *focused = cover.focusWidget();
    const auto *editor = qobject_cast<QLineEdit *>(focused);
    const QString text = editor ? editor->text() : QString();
    const qsizetype picked = editor ? editor->selectedText().size() : 0;
    check(QStringLiteral("Command-L goes to the address field, whole address picked"),
          editor && text.startsWith(QLatin1String("https://")) && picked == text.size(),
          QStringLiteral("first responder ") + (focused ? QString::fromLatin1(focused->metaObject()->className()) : QStringLiteral("none")) +
              QStringLiteral(", text \"") + text + QStringLiteral("\", picked ") + QString::number(picked));
    dropFocus();

    co_await key(key1, QStringLiteral("1"), KeyMods::command);
    checkSelected(QStringLiteral("Command-1 goes back to the first tab"), 0);

    // With five tabs the fifth key closes the last one, which leaves an empty tab in its place.
    for (int i = 0; i < 5; ++i)
        co_await key(keyW, QStringLiteral("w"), KeyMods::command);
    // Five closes on five tabs must end at one tab, not none, with the cover window still visible.
    const qsizetype left = tabs.tabs().size();
    const bool up = cover.isVisible();
    check(QStringLiteral("Closing the last tab leaves an empty one"), left == 1 && up && shown(),
          QString::number(left) + QStringLiteral(" tab, ") + front() + QStringLiteral(", window ") +
              (up ? QStringLiteral("up") : QStringLiteral("gone")));
    dropFocus();
}

} // namespace

QCoro::Task<> HideCheck::tabsCheck(BrowserWindow &browser, QWidget &cover, const Check &check)
{
    // Lives in this coroutine's frame and holds references to the arguments, so the caller must
    // keep the browser, the cover and the callback alive until the task is done.
    TabKeys keys(browser, cover, check);
    co_await keys.go();
}
