#pragma once

#include "Model/Ask.h"
#include "Model/Shelf.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The 30 apps whose data Quillory reads. The raw value (the key) is the case name; keys are
// stored in the index and in the user defaults, so neither they nor the order may change.
enum class Source : quint8 {
    calendar,
    reminders,
    contacts,
    notes,
    stickies,
    textedit,
    pages,
    numbers,
    keynote,
    preview,
    safari,
    messages,
    mail,
    calls,
    photos,
    books,
    voicememos,
    podcasts,
    freeform,
    icloud,
    finder,
    chrome,
    edge,
    firefox,
    word,
    excel,
    powerpoint,
    googledrive,
    onedrive,
    dropbox,
};

// The catalogue: every case has every value.
QString rawValue(Source source);
QString appName(Source source);
QString bundleID(Source source);
// The word for `count` items: the singular for exactly 1, the plural for any other count.
QString noun(Source source, qint64 count);
QString blurb(Source source);
Ask ask(Source source);
Shelf shelf(Source source);
// No only for the office documents, which are read without their apps.
bool needsItsApp(Source source);
// The drawn stand-in for the app's icon: a symbol on a rounded square of markHex, in dark ink
// when markInkIsDark, else in white.
QString markSymbol(Source source);
QString markHex(Source source);
bool markInkIsDark(Source source);

// The JSON form is the key as a string.
QJsonValue toJson(Source source);

namespace SourceInfo {

// Exactly a key (case-sensitive, whole text); none for any other text.
std::optional<Source> fromRaw(const QString &key);
// None for anything but a string holding a key; the caller fails its read then.
std::optional<Source> fromJson(const QJsonValue &value);
// The 30 cases in declaration order.
const QList<Source> &allCases();
// The first source, in declaration order, whose bundle identifier is exactly bundleID.
std::optional<Source> of(const QString &bundleID);

// The sources whose recent items make the Stream, the Inbox and Saves.
const QList<Source> &stream();
const QList<Source> &inbox();
const QList<Source> &saves();

// What the app-icon view draws for an app that is no source.
inline constexpr QLatin1String otherMarkSymbol{"app.fill"};
inline constexpr QLatin1String otherMarkHex{"#8E8E93"};

} // namespace SourceInfo

inline size_t qHash(Source source, size_t seed = 0)
{
    return qHash(rawValue(source), seed);
}
