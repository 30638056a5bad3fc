/*
 * Turns an item into the JSON sent to the phone and back. Encoding copies the Item into a WireItem
 * and writes that with json(); decoding parses with fromJson and then rebuilds the Item with
 * item(), and either step may give none. While parsing, a Reader notes problems in a flag instead
 * of stopping, so its values count only once failed() has been checked. The trip is lossy: a long
 * body is cut and surplus files are dropped.
 */
#include "CloudSync/WireItem.h"

#include "CloudSync/Cloud.h"
#include "Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

std::optional<double> seconds(const std::optional<Date> &date)
{
    if (!date)
        return std::nullopt;
    return date->since1970();
}

std::optional<Date> date(const std::optional<double> &since1970)
{
    if (!since1970)
        return std::nullopt;
    return Date::fromSince1970(*since1970);
}

// Reads the keys of one JSON object, remembering whether any was missing or of the wrong type.
class Reader {
public:
    // Keeps its own copy of the object, so it can be built from a temporary, as fromJson does with
    // document.object().
    explicit Reader(const QJsonObject &object) : object(object) {}

    bool failed() const { return failed_; }

    // On a missing or mistyped key this returns an empty string and sets the flag, so an empty
    // title and a bad title differ only in failed().
    QString text(const char *key) { return required(key, &QJsonValue::isString).toString(); }
    bool flag(const char *key) { return required(key, &QJsonValue::isBool).toBool(); }
    std::optional<QString> optionalText(const char *key)
    {
        const std::optional<QJsonValue> value = optional(key, &QJsonValue::isString);
        return value ? std::optional<QString>(value->toString()) : std::nullopt;
    }
    std::optional<double> optionalNumber(const char *key)
    {
        const std::optional<QJsonValue> value = optional(key, &QJsonValue::isDouble);
        return value ? std::optional<double>(value->toDouble()) : std::nullopt;
    }
    QStringList texts(const char *key)
    {
        QStringList list;
        // A value that is not an array yields an empty one here, so the loop is skipped and only
        // the flag tells. One non-text element fails the whole read.
        for (const QJsonValue &element : required(key, &QJsonValue::isArray).toArray()) {
            if (!element.isString())
                failed_ = true;
            list.append(element.toString());
        }
        return list;
    }
    // None means the key was absent or null; malformed base64 is a failure instead. Characters
    // outside Latin-1 become '?' in toLatin1, which the strict decoding rejects as well.
    std::optional<QByteArray> optionalBase64(const char *key)
    {
        const std::optional<QString> text = optionalText(key);
        if (!text)
            return std::nullopt;
        QByteArray::FromBase64Result bytes =
            QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            failed_ = true;
        return std::move(*bytes);
    }
    std::optional<QJsonArray> optionalArray(const char *key)
    {
        const std::optional<QJsonValue> value = optional(key, &QJsonValue::isArray);
        return value ? std::optional<QJsonArray>(value->toArray()) : std::nullopt;
    }

private:
    QJsonValue required(const char *key, bool (QJsonValue::*is)() const)
    {
        // A missing key gives an undefined value, which fails each of the type tests used here, so
        // absent, null and mistyped are one and the same failure for a required key.
        const QJsonValue value = object.value(QLatin1String(key));
        if (!(value.*is)())
            failed_ = true;
        return value;
    }
    // Absent and null both mean none.
    std::optional<QJsonValue> optional(const char *key, bool (QJsonValue::*is)() const)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!(value.*is)())
            failed_ = true;
        return value;
    }

    QJsonObject object;
    bool failed_ = false;
};

} // namespace

WireItem::WireItem(const Item &item)
    : id(item.id),
      source(rawValue(item.source)),
      title(item.title),
      snippet(item.snippet),
      container(item.container),
      colorHex(item.colorHex),
      start(seconds(item.start)),
      end(seconds(item.end)),
      allDay(item.allDay),
      due(seconds(item.due)),
      dueIsDateOnly(item.dueIsDateOnly),
      done(item.done),
      handles(item.handles),
      url(item.url),
      modified(seconds(item.modified)),
      body(Text::prefix(item.body, Cloud::bodyCap)),
      kind(item.kind),
      unread(item.unread)
{
    // Leaving files as none makes json() omit the key altogether, instead of writing an empty
    // array.
    if (item.files.isEmpty())
        return;
    files.emplace();
    // first() must not be asked for more elements than the list has, hence the smaller of the two
    // numbers.
    for (const Attached &file : item.files.first(std::min<qsizetype>(item.files.size(), Attached::travelling)))
        files->append(WireFile{file.name, file.type, file.thumb});
}

// Rejects only an unknown source word; the other fields are copied as they are. No file list and
// an empty one both give an item without files, so an empty "files" array is gone after encoding
// again.
std::optional<Item> WireItem::item() const
{
    const std::optional<Source> known = SourceInfo::fromRaw(source);
    if (!known)
        return std::nullopt;
    QList<Attached> attached;
    for (const WireFile &file : files.value_or(QList<WireFile>()))
        attached.append(Attached(file.n, std::nullopt, file.t, file.j));
    return Item{.id = id,
                .source = *known,
                .title = title,
                .snippet = snippet,
                .container = container,
                .colorHex = colorHex,
                .start = date(start),
                .end = date(end),
                .allDay = allDay,
                .due = date(due),
                .dueIsDateOnly = dueIsDateOnly,
                .done = done,
                .handles = handles,
                .url = url,
                .modified = date(modified),
                .body = body,
                .kind = kind,
                .unread = unread,
                .files = attached};
}

QByteArray WireItem::json() const
{
    // A JSON number can't hold these, and writing them as null would read back as no date.
    for (const std::optional<double> &number : {start, end, due, modified})
        if (number && !std::isfinite(*number))
            return {};
    // These keys are always written because fromJson requires them. The names must match there
    // letter for letter, and a new required key would make fromJson refuse bytes written before it
    // was added.
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("source"), source},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("snippet"), snippet},
                       {QStringLiteral("container"), container},
                       {QStringLiteral("allDay"), allDay},
                       {QStringLiteral("dueIsDateOnly"), dueIsDateOnly},
                       {QStringLiteral("done"), done},
                       {QStringLiteral("handles"), QJsonArray::fromStringList(handles)},
                       {QStringLiteral("body"), body},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("unread"), unread}};
    // Writes no key for an absent value, which optional() reads back as none.
    const auto put = [&](const char *key, const auto &value) {
        if (value)
            object.insert(QLatin1String(key), *value);
    };
    put("colorHex", colorHex);
    put("start", start);
    put("end", end);
    put("due", due);
    put("url", url);
    put("modified", modified);
    if (files) {
        QJsonArray array;
        for (const WireFile &file : *files) {
            QJsonObject entry{{QStringLiteral("n"), file.n}, {QStringLiteral("t"), file.t}};
            // JSON has no type for raw bytes, so the thumbnail goes as base64 text: the three
            // bytes of "abc" become "YWJj". Without a thumbnail the key is left out.
            if (file.j)
                entry.insert(QStringLiteral("j"), QString::fromLatin1(file.j->toBase64()));
            array.append(entry);
        }
        object.insert(QStringLiteral("files"), array);
    }
    // QJsonObject keeps its keys sorted, which is what makes the bytes stable.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<WireItem> WireItem::fromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // All fields are read before the flag is checked once at the end, so wire may hold placeholder
    // values until then. Keys that are not asked for are ignored.
    Reader read(document.object());
    WireItem wire;
    wire.id = read.text("id");
    wire.source = read.text("source");
    wire.title = read.text("title");
    wire.snippet = read.text("snippet");
    wire.container = read.text("container");
    wire.colorHex = read.optionalText("colorHex");
    wire.start = read.optionalNumber("start");
    wire.end = read.optionalNumber("end");
    wire.allDay = read.flag("allDay");
    wire.due = read.optionalNumber("due");
    wire.dueIsDateOnly = read.flag("dueIsDateOnly");
    wire.done = read.flag("done");
    wire.handles = read.texts("handles");
    wire.url = read.optionalText("url");
    wire.modified = read.optionalNumber("modified");
    wire.body = read.text("body");
    wire.kind = read.text("kind");
    wire.unread = read.flag("unread");
    if (const std::optional<QJsonArray> files = read.optionalArray("files")) {
        wire.files.emplace();
        for (const QJsonValue &element : *files) {
            if (!element.isObject())
                return std::nullopt;
            // Each file has a Reader of its own, whose flag does not reach the outer one, so it is
            // checked here. One bad file rejects the whole item.
            Reader file(element.toObject());
            WireFile wireFile{file.text("n"), file.text("t"), file.optionalBase64("j")};
            if (file.failed())
                return std::nullopt;
            wire.files->append(wireFile);
        }
    }
    if (read.failed())
        return std::nullopt;
    return wire;
}

// The result is empty when a date is not finite, so check for that before storing it; decode gives
// none for empty data.
QByteArray WireItem::encode(const Item &item)
{
    return WireItem(item).json();
}

// None covers both broken JSON and a source word this build does not know; use fromJson and item()
// separately to tell them apart.
std::optional<Item> WireItem::decode(const QByteArray &bytes)
{
    const std::optional<WireItem> wire = fromJson(bytes);
    return wire ? wire->item() : std::nullopt;
}

size_t qHash(const WireItem::WireFile &file, size_t seed) noexcept
{
    // has_value goes into the hash because operator== also tells a file without a thumbnail from
    // one whose thumbnail is empty.
    return qHashMulti(seed, file.n, file.t, file.j.has_value(), file.j.value_or(QByteArray()));
}
