/*
 * Joins names into one phrase with ICU's list formatter for the locale, and falls back to a plain
 * comma-separated join when ICU fails to create the formatter or to format.
 */
#include "ListFormat.h"

#include <unicode/listformatter.h>
#include <unicode/locid.h>

#include <memory>
#include <vector>

QString ListFormat::conjunction(const QStringList &names, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.name().toUtf8().constData());
    const std::unique_ptr<icu::ListFormatter> formatter(
        icu::ListFormatter::createInstance(where, ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    if (U_FAILURE(status) || !formatter)
        return names.join(QStringLiteral(", "));
    std::vector<icu::UnicodeString> items;
    items.reserve(names.size());
    // Qt and ICU both store UTF-16, so each name is handed over as code units and a count.
    for (const QString &name : names)
        items.emplace_back(reinterpret_cast<const UChar *>(name.utf16()), int32_t(name.size()));
    icu::UnicodeString joined;
    formatter->format(items.data(), int32_t(items.size()), joined, status);
    if (U_FAILURE(status))
        return names.join(QStringLiteral(", "));
    return QString(reinterpret_cast<const QChar *>(joined.getBuffer()), joined.length());
}
