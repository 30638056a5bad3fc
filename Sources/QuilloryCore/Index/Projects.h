#pragma once

#include "Member.h"

#include <QList>
#include <QSet>
#include <QString>

#include <utility>

struct Item;

// Pure functions around projects and web addresses.
namespace Projects {

// "project:" and a fresh upper-case UUID.
QString newID();
// The index preference that records that a project is mirrored into Notes or Reminders.
QString mirrorKey(const QString &projectID);

// The page key of an address: two addresses show the same page when their keys are equal.
// Scheme and host are lower-cased, "www." dropped from the host, the fragment and "utm_"
// query items dropped, one trailing slash removed. Text that is no address keys to itself.
QString key(const QString &url);
bool sameURL(const QString &a, const QString &b);
// The host to show for a link, as written but without "www."; the text itself when it has none.
QString host(const QString &url);

// Items that seem to belong to a project named `name`, in candidate order, at most `limit`:
// those naming the project as a whole word in their title or container, or showing the same
// web page as a member; never a member, a dismissed suggestion or a locked item, and one
// candidate per page.
QList<Item> suggestions(const QString &name, const QList<Member> &members, const QSet<QString> &skips,
                        const QList<Item> &candidates, int limit);
// The one-line reason shown beside a suggested item.
QString reason(const Item &item, const QString &name, const QList<Member> &members);

struct Tab {
    QString title;
    QString url;

    bool operator==(const Tab &) const = default;
};

// The tabs of one browser window: records split by U+001E, each a title, U+001F and an
// http(s) address. Malformed records are skipped.
QList<Tab> parseTabs(const QString &text);

} // namespace Projects
