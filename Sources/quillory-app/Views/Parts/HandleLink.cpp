#include "Views/Parts/HandleLink.h"

#include <QUrl>

#include <algorithm>

namespace {

std::optional<QString> link(const QString &scheme, const QString &handle)
{
    const std::optional<QString> address = HandleLink::address(handle);
    if (!address)
        return std::nullopt;
    return scheme + *address;
}

} // namespace

std::optional<QString> HandleLink::address(const QString &handle)
{
    const bool control = std::any_of(handle.cbegin(), handle.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (control)
        return std::nullopt;
    // What may stand in the path of a link stays as it is; "?", "&", "#" and "%" (and anything
    // else a link cannot hold as it stands) are encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(handle, "!$'()*+,;=:@/"));
}

std::optional<QString> HandleLink::message(const QString &handle)
{
    return link(QStringLiteral("sms:"), handle);
}

std::optional<QString> HandleLink::mail(const QString &handle)
{
    return link(QStringLiteral("mailto:"), handle);
}

std::optional<QString> HandleLink::first(const QStringList &handles, bool mail)
{
    const auto found = std::find_if(handles.cbegin(), handles.cend(),
                                    [mail](const QString &handle) { return handle.contains(QLatin1Char('@')) == mail; });
    if (found == handles.cend())
        return std::nullopt;
    return *found;
}
