// Saved Safari tabs: a project takes in the tabs of Safari's front window, opens its web pages
// again in a new window, and closes the window whose tabs it saved.
#include "Model/ProjectBook.h"

#include "Connectors/Automation.h"
#include "Connectors/SafariTabs.h"

#include "Index/Index.h"
#include "Index/Projects.h"
#include "MainTask.h"
#include "Model/Author.h"
#include "Model/DemoData.h"
#include "Model/IndexUpkeep.h"
#include "Model/Notices.h"
#include "Workspace.h"

#include <QUrl>

#include <algorithm>
#include <charconv>

namespace {

using Tab = ::Projects::Tab;

const QString safariID = QStringLiteral("com.apple.Safari");

// The tabs whose pages the project does not have yet, each page once.
QList<Tab> fresh(const Index &index, const QList<Tab> &tabs, const Project &project)
{
    // The pages the project has already. An indexed item's address comes before the one stored
    // with the member, which serves when the item is not in the index or has no address.
    QStringList known;
    for (const Member &member : index.members(project.id)) {
        const std::optional<Item> item = index.item(member.item);
        if (item && item->url)
            known.append(*item->url);
        else if (member.url)
            known.append(*member.url);
    }
    QList<Tab> kept;
    for (const Tab &tab : tabs) {
        // Compared with sameURL rather than as plain strings, the same test webPages uses, so
        // saving and opening agree on what counts as one page.
        if (std::any_of(known.cbegin(), known.cend(), [&](const QString &page) { return ::Projects::sameURL(tab.url, page); }))
            continue;
        // Also counts as known from here on, so tabs A, B, A give A, B even when the project had
        // neither.
        known.append(tab.url);
        kept.append(tab);
    }
    return kept;
}

// An optional sign and ASCII digits that fit a 64-bit integer: all the closing script takes.
bool wholeNumber(const QString &text)
{
    // Characters Latin-1 lacks become '?', which no digit is.
    const QByteArray ascii = text.toLatin1();
    const char *end = ascii.constData() + ascii.size();
    const bool plus = ascii.startsWith('+');
    const char *digits = ascii.constData() + (plus || ascii.startsWith('-') ? 1 : 0);
    // Turns down empty text, a sign alone, and a second sign as in "+-5", since only digits may
    // follow the first sign.
    if (digits == end || !std::all_of(digits, end, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // from_chars reads a minus but no plus, so the plus is stepped over: "+12" is read as "12",
    // while "-12" is read whole.
    const char *begin = ascii.constData() + (plus ? 1 : 0);
    qint64 value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Digits alone are not enough: 9223372036854775808 is one past the largest 64-bit value and
    // comes back with a range error.
    return error == std::errc() && stop == end;
}

} // namespace

QStringList ProjectBook::projectTabs(const QString &projectID) const
{
    return webPages(projectItems(projectID));
}

QStringList ProjectBook::webPages(const QList<Item> &items)
{
    QStringList pages;
    for (const Item &item : items) {
        // Items with no address, or with one of another kind, have no page to open in a browser.
        if (!item.url || !item.url->startsWith(QLatin1String("http")))
            continue;
        const QString &url = *item.url;
        // The first spelling of a page wins and keeps its place; later ones that sameURL matches
        // are dropped.
        if (std::none_of(pages.cbegin(), pages.cend(), [&](const QString &page) { return ::Projects::sameURL(url, page); }))
            pages.append(url);
    }
    return pages;
}

QCoro::Task<> ProjectBook::saveSafariTabs(Project project)
{
    // Starting value for a demo run; a real run replaces it below with what Safari reports.
    QList<Tab> tabs = demoData->safariTabs();
    QString window;
    if (!demo) {
        // The book may be destroyed while the script runs, so this is checked after the wait
        // before any member is used.
        const QPointer<ProjectBook> self(this);
        QString output;
        bool failed = false;
        try {
            QCoro::Task<QString> reading = Automation::osascript(SafariTabs::readScript(), {});
            output = co_await reading;
        } catch (const std::exception &) {
            // Only noted here, because the notice needs the book and the check of self has to come
            // first.
            failed = true;
        }
        if (!self)
            co_return;
        if (failed) {
            notices.tell(QStringLiteral("Quillory couldn't read Safari's tabs. Allow it in System Settings ▸ Privacy & "
                                            "Security ▸ Automation."));
            co_return;
        }
        // The script's output is the window's id, one mark character, then the tabs. Output
        // without the mark means there was no window to read.
        const qsizetype split = output.indexOf(QChar(SafariTabs::windowEnd));
        if (split < 0) {
            notices.tell(QStringLiteral("Safari has no window open."));
            co_return;
        }
        tabs = ::Projects::parseTabs(output.mid(split + 1));
        if (tabs.isEmpty()) {
            notices.tell(QStringLiteral("That Safari window has no web pages in it."));
            co_return;
        }
        window = output.left(split).trimmed();
    }

    QList<Member> members;
    for (const Tab &tab : fresh(index, tabs, project))
        members.append(Member::link(project.id, tab.url, tab.title, Author::you));
    // The index answers with the members it really added, and that number is the one reported.
    // When the project already has each page, the count is 0 and savedTabs is set all the same.
    const QList<Member> added = index.addMembers(members);
    reloadProjects();
    upkeep.bumpRevision();
    setSavedTabs(SavedTabs{QUuid::createUuid(), project.id, int(added.size()), window});
}

// The project is taken by value, so the coroutine keeps its own copy across the wait.
QCoro::Task<QString> ProjectBook::openTabs(Project project)
{
    const QStringList pages = projectTabs(project.id);
    if (pages.isEmpty())
        co_return QString();
    // Reads "Opened 1 tab in a new Safari window" or "Opened 3 tabs in a new Safari window". Made
    // before the demo check, since a demo run gives the same answer without running a script.
    const QString confirmation = QStringLiteral("Opened ") + QString::number(pages.size())
                                 + (pages.size() == 1 ? QStringLiteral(" tab") : QStringLiteral(" tabs"))
                                 + QStringLiteral(" in a new Safari window");
    if (demo)
        co_return confirmation;

    const QPointer<ProjectBook> self(this);
    bool failed = false;
    try {
        QCoro::Task<QString> opening = Automation::osascript(SafariTabs::openScript(), pages);
        co_await opening;
    } catch (const std::exception &) {
        failed = true;
    }
    // Must come before notices is touched; with the book gone there is nobody to tell.
    if (!self)
        co_return QString();
    if (failed) {
        notices.tell(QStringLiteral("Quillory couldn't open Safari. Allow it in System Settings ▸ Privacy & Security ▸ "
                                        "Automation."));
        co_return QString();
    }
    // Safari here keeps the window; the pages themselves show in the desktop's browser.
    for (const QString &page : pages)
        Workspace::current().openURL(QUrl(page), safariID);
    co_return confirmation;
}

void ProjectBook::closeSafariWindow(const QString &window)
{
    if (demo || !wholeNumber(window))
        return;
    // Captures the window's id and not the book, so closing does not depend on the book still
    // being there.
    tasks.start([window]() -> MainTask {
        QCoro::Task<QString> closing = Automation::osascript(SafariTabs::closeScript(), {window});
        try {
            co_await std::move(closing);
        } catch (const std::exception &) {
            // A window that will not close is left to the user.
        }
    });
}
