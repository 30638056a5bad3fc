#include "AgentServer/JsonEdit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// One member of an object, as offsets into the text: its key with the quotes, its value.
struct Member {
    QString name;
    qsizetype keyStart = 0;
    qsizetype keyEnd = 0;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

// An object's braces and members, as offsets into the text.
struct Object {
    qsizetype open = 0;
    qsizetype close = 0;
    QList<Member> members;
};

// Reads the layout of a document that Qt's parser has taken, so only its four kinds of white
// space occur between tokens; a scan that goes wrong anyway gives up, it never guesses.
class Scanner {
public:
    explicit Scanner(const QByteArray &text) : text(text) {}

    qsizetype space(qsizetype at) const
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
        return at;
    }

    // Past the closing quote of the string that starts at `at`.
    std::optional<qsizetype> string(qsizetype at) const
    {
        if (at >= text.size() || text[at] != '"')
            return std::nullopt;
        for (++at; at < text.size(); ++at) {
            if (text[at] == '\\')
                ++at;
            else if (text[at] == '"')
                return at + 1;
        }
        return std::nullopt;
    }

    // Past the value that starts at `at`; nested arrays and objects are counted, not recursed
    // into, so no depth of nesting costs stack.
    std::optional<qsizetype> value(qsizetype at) const
    {
        if (at >= text.size())
            return std::nullopt;
        if (text[at] != '{' && text[at] != '[') {
            if (text[at] == '"')
                return string(at);
            while (at < text.size() && !QByteArrayView(",]} \t\n\r").contains(text[at]))
                ++at;
            return at;
        }
        qsizetype depth = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '"') {
                const std::optional<qsizetype> end = string(at);
                if (!end)
                    return std::nullopt;
                at = *end;
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return at + 1;
            ++at;
        }
        return std::nullopt;
    }

    // The object whose opening brace is at `at`.
    std::optional<Object> object(qsizetype at) const
    {
        if (at >= text.size() || text[at] != '{')
            return std::nullopt;
        Object found{.open = at};
        at = space(at + 1);
        if (at < text.size() && text[at] == '}') {
            found.close = at;
            return found;
        }
        while (true) {
            Member member{.keyStart = at};
            const std::optional<qsizetype> keyEnd = string(at);
            if (!keyEnd)
                return std::nullopt;
            member.keyEnd = *keyEnd;
            const QJsonArray key = QJsonDocument::fromJson('[' + text.mid(at, *keyEnd - at) + ']').array();
            if (key.size() != 1)
                return std::nullopt;
            member.name = key.first().toString();
            at = space(*keyEnd);
            if (at >= text.size() || text[at] != ':')
                return std::nullopt;
            member.valueStart = space(at + 1);
            const std::optional<qsizetype> valueEnd = value(member.valueStart);
            if (!valueEnd)
                return std::nullopt;
            member.valueEnd = *valueEnd;
            found.members.append(member);
            at = space(*valueEnd);
            if (at < text.size() && text[at] == ',') {
                at = space(at + 1);
                continue;
            }
            if (at < text.size() && text[at] == '}') {
                found.close = at;
                return found;
            }
            return std::nullopt;
        }
    }

    // The white space that starts the line holding `at`.
    QByteArray indentOf(qsizetype at) const
    {
        const qsizetype lineStart = text.lastIndexOf('\n', at - 1) + 1;
        qsizetype end = lineStart;
        while (end < at && (text[end] == ' ' || text[end] == '\t'))
            ++end;
        return text.mid(lineStart, end - lineStart);
    }

    // Whether the object's members stand on lines of their own; an empty one follows the document.
    bool onLines(const Object &object) const
    {
        const qsizetype firstKey = object.members.isEmpty() ? object.close : object.members.first().keyStart;
        return object.members.isEmpty() ? text.contains('\n') : text.mid(object.open, firstKey - object.open).contains('\n');
    }

private:
    const QByteArray &text;
};

// The object's text, pretty-printed from the given indentation on, or compact.
QByteArray render(const QJsonObject &object, const QByteArray &indent, bool onLines)
{
    if (!onLines)
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    text.chop(1);
    return text.replace('\n', '\n' + indent);
}

QByteArray keyText(const QString &name)
{
    const QByteArray list = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
    return list.mid(1, list.size() - 2);
}

// The value path.mid(from) leads to: value itself, or objects around it for the names left.
QJsonObject wrapped(const QStringList &path, qsizetype from, const QJsonObject &value)
{
    QJsonObject result = value;
    for (qsizetype at = path.size() - 1; at >= from; --at)
        result = QJsonObject{{path[at], result}};
    return result;
}

std::optional<QByteArray> setIn(const QByteArray &text, qsizetype objectAt, const QStringList &path, qsizetype depth,
                                const QJsonObject &value)
{
    const Scanner scan(text);
    const std::optional<Object> object = scan.object(objectAt);
    if (!object)
        return std::nullopt;
    const QString &name = path[depth];
    const bool last = depth + 1 == path.size();
    const bool onLines = scan.onLines(*object);
    QByteArray edited = text;
    for (qsizetype at = object->members.size() - 1; at >= 0; --at) {
        const Member &member = object->members[at];
        if (member.name != name)
            continue;
        if (!last && text[member.valueStart] == '{')
            return setIn(text, member.valueStart, path, depth + 1, value);
        const QJsonObject put = last ? value : wrapped(path, depth + 1, value);
        return edited.replace(member.valueStart, member.valueEnd - member.valueStart, render(put, scan.indentOf(member.keyStart), onLines));
    }
    const QJsonObject put = wrapped(path, depth + 1, value);
    if (object->members.isEmpty()) {
        const QJsonObject whole{{name, put}};
        return edited.replace(object->open, object->close + 1 - object->open, render(whole, scan.indentOf(object->open), onLines));
    }
    // After the last member, spaced as it is: its lead, its colon, an indented value.
    const Member &after = object->members.last();
    const qsizetype leadStart = text.lastIndexOf(object->members.size() > 1 ? ',' : '{', after.keyStart) + 1;
    const QByteArray lead = text.mid(leadStart, after.keyStart - leadStart);
    const QByteArray colon = text.mid(after.keyEnd, after.valueStart - after.keyEnd);
    const QByteArray indent = onLines ? scan.indentOf(after.keyStart) : QByteArray();
    return edited.insert(after.valueEnd, ',' + lead + keyText(name) + colon + render(put, indent, onLines));
}

} // namespace

std::optional<QByteArray> JsonEdit::set(const QByteArray &document, const QStringList &path, const QJsonObject &value)
{
    if (path.isEmpty())
        return std::nullopt;
    QJsonParseError parsing;
    if (!QJsonDocument::fromJson(document, &parsing).isObject() || parsing.error != QJsonParseError::NoError)
        return std::nullopt;
    // Qt's parser passes over a byte-order mark; so does the scan.
    const qsizetype start = Scanner(document).space(document.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    const std::optional<QByteArray> edited = setIn(document, start, path, 0, value);
    if (!edited)
        return std::nullopt;
    // The edit must read back as meant; a layout the scan misread is no reason to write.
    QJsonValue reached = QJsonDocument::fromJson(*edited).object();
    for (const QString &name : path)
        reached = reached.toObject().value(name);
    if (reached != value)
        return std::nullopt;
    return edited;
}
