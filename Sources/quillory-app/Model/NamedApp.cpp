/*
 * Builds the list of platform apps by joining each open-only app with its symbol and colour, and
 * finds or makes up names for bundle identifiers. The list is made on the first call of platform
 * and handed out by reference afterwards.
 */
#include "Model/NamedApp.h"

#include "Model/OpenOnlyApp.h"

#include <QHash>

namespace {

struct Look {
    const char *symbol;
    const char *hex;
};

} // namespace

const QList<NamedApp> &NamedApps::platform()
{
    static const QList<NamedApp> apps = [] {
        // By the open-only app's id.
        static const QHash<QString, Look> looks{
            {QStringLiteral("stocks"), {"chart.line.uptrend.xyaxis", "#1F9E89"}},
            {QStringLiteral("news"), {"newspaper.fill", "#FF375F"}},
            {QStringLiteral("journal"), {"book.closed.fill", "#7D5BD9"}},
            {QStringLiteral("weather"), {"cloud.sun.fill", "#32ADE6"}},
            {QStringLiteral("maps"), {"map", "#30B158"}},
            {QStringLiteral("home"), {"house.fill", "#FF9500"}},
            {QStringLiteral("clock"), {"clock", "#5E5CE6"}},
        };
        QList<NamedApp> list;
        for (const OpenOnlyApp &app : OpenOnlyApp::all()) {
            // An id missing from the table gives a Look with null pointers, which become an empty
            // symbol and an empty colour; the app is still listed.
            const Look look = looks.value(app.id);
            list.append({app.bundleID, app.name, QLatin1String(look.symbol), QLatin1String(look.hex)});
        }
        list.append({QStringLiteral("com.apple.calculator"), QStringLiteral("Calculator"), QStringLiteral("plus.forwardslash.minus"),
                     QStringLiteral("#A2845E")});
        return list;
    }();
    return apps;
}

std::optional<NamedApp> NamedApps::find(const QList<NamedApp> &apps, const QString &bundleID)
{
    // With duplicates the first entry wins.
    for (const NamedApp &app : apps) {
        if (app.bundleID == bundleID)
            return app;
    }
    return std::nullopt;
}

QString NamedApps::readable(const QString &bundleID)
{
    // Without a dot lastIndexOf gives -1, so the text from 0 on, the whole identifier, is taken.
    // With a dot at the end nothing is left.
    QString last = bundleID.mid(bundleID.lastIndexOf(QLatin1Char('.')) + 1);
    last.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    // Runs of blanks become one and those at the ends go, so "my--tool_" reads "my tool" before
    // its first letter is raised.
    last = last.simplified();
    if (last.isEmpty())
        return bundleID;
    return last.left(1).toUpper() + last.mid(1);
}
