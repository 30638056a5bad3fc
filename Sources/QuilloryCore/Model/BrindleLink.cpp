/*
 * Supplies the fixed texts and addresses for a tile leading to another app, choosing by the
 * caller's flag between the installed and the web variant.
 */
#include "Model/BrindleLink.h"

#include <QUrl>

namespace BrindleLink {

QString macID()
{
    return QStringLiteral("com.pemvar.brindle");
}

QString site()
{
    return QStringLiteral("https://brindle.pemvar.com/");
}

QString domain()
{
    // Derived from site(), so the host named in line() follows the page that macTarget() opens.
    return QUrl(site()).host();
}

QString phoneStore()
{
    return QStringLiteral("https://brindle.pemvar.com/iphone");
}

QString name()
{
    return QStringLiteral("Brindle");
}

QString phoneLine()
{
    return QStringLiteral("Your music library, organized. Opens the App Store.");
}

QString macTarget(bool installed)
{
    return installed ? macID() : site();
}

QString line(bool installed)
{
    if (installed)
        return QStringLiteral("Your music library lives in Brindle.");
    return QStringLiteral("Your music library, organized. Opens ") + domain() + QLatin1Char('.');
}

} // namespace BrindleLink
