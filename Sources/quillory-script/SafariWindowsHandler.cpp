// The stand-in Safari's windows: reading the front window's tabs, opening addresses in a new
// window in front, and closing a window by its id. The stand-in loads no pages, so a tab it
// opens has no title yet.

#include "Connectors/SafariTabs.h"

#include "SafariWindows.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace QUILLORY_UNITY_ID {

// Answers three window scripts through a SafariWindows made anew for each call, so no state is
// kept here between them. The front window is written as its id and windowEnd, then title,
// titleEnd, address and tabEnd for each tab; with no front window the answer is empty. Arguments
// are checked before the store is touched, and a StoreError leaves as a script failure with
// Safari's prefix.
QString frontTabs(const QStringList &)
{
    try {
        const std::optional<SafariWindows::Window> front = SafariWindows().front();
        if (!front)
            return QString();
        QString out = QString::number(front->id) + QChar(SafariTabs::windowEnd);
        for (const SafariWindows::Tab &tab : front->tabs)
            out += tab.title + QChar(SafariTabs::titleEnd) + tab.url + QChar(SafariTabs::tabEnd);
        return out;
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(QStringLiteral("Safari got an error: ") + error.message());
    }
}

// Makes one tab per argument, in the order given, all in a single window. No arguments is a
// failure, so an empty window is never asked for.
QString openWindow(const QStringList &arguments)
{
    if (arguments.isEmpty())
        throw ScriptHost::Failure(QStringLiteral("Can't get item 1 of argv. (-1728)"));
    QList<SafariWindows::Tab> tabs;
    for (const QString &url : arguments)
        tabs.append({QString(), url});
    try {
        SafariWindows().open(tabs);
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(QStringLiteral("Safari got an error: ") + error.message());
    }
    return QString();
}

QString closeWindow(const QStringList &arguments)
{
    if (arguments.isEmpty())
        throw ScriptHost::Failure(QStringLiteral("Can't get item 1 of argv. (-1728)"));
    bool whole = false;
    // The flag is needed because toLongLong also returns 0 for text it can't read, which would
    // pass for window 0. "12" gives 12; "12.5", "abc" and a number beyond 64 bits fail with -1700.
    const qint64 id = arguments.first().toLongLong(&whole);
    if (!whole)
        throw ScriptHost::Failure(QStringLiteral("Can't make \"%1\" into type integer. (-1700)").arg(arguments.first()));
    try {
        // A well-formed id that matches no window gets a different error, -1719.
        if (!SafariWindows().close(id))
            throw ScriptHost::Failure(QStringLiteral("Safari got an error: Can't get window whose id = %1. Invalid index. (-1719)").arg(id));
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(QStringLiteral("Safari got an error: ") + error.message());
    }
    return QString();
}

const ScriptHost::Registration readRegistration(SafariTabs::readScript(), frontTabs);
const ScriptHost::Registration openRegistration(SafariTabs::openScript(), openWindow);
const ScriptHost::Registration closeRegistration(SafariTabs::closeScript(), closeWindow);

} // namespace QUILLORY_UNITY_ID
