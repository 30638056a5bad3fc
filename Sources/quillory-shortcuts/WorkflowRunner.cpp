/*
 * Interprets a workflow: walks its action list once, from first to last, with no branching or
 * jumps. Each action's parameters are resolved to a Value, the action turns them into a new Value,
 * and that is kept under the action's UUID for later actions to refer to. The output action
 * resolves its own parameter the same way and ends the run with its text. Creating a board is the
 * one action that changes anything outside the run; the others only compute from values already at
 * hand.
 */
#include "WorkflowRunner.h"

#include "Connectors/FreeformPack.h"
#include "PlistValue.h"
#include "StandInBoards.h"
#include "ToolError.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace {

const QString actionPrefix = QStringLiteral("is.workflow.actions.");

// A result of one action, and the shortcut's input.
struct Value {
    // The kind decides which of the fields below has meaning; the others stay empty. A default
    // Value is nothing, which reads as an empty text.
    enum class Kind { nothing, text, dictionary, board, links };
    Kind kind = Kind::nothing;
    QString text;           // text; the board's title
    QVariantMap dictionary; // dictionary
    QString boardID;        // board
    QStringList links;      // links

    // Values are built by position here and below, so a field that is added or moved must be
    // matched in every such list.
    static Value ofText(const QString &text) { return Value{Kind::text, text, {}, {}, {}}; }

    // What the value reads as inside a text.
    QString asText() const
    {
        switch (kind) {
        case Kind::nothing: return QString();
        case Kind::text:
        case Kind::board: return text;
        case Kind::dictionary:
            return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson(QJsonDocument::Compact));
        case Kind::links: return links.join(QLatin1Char('\n'));
        }
        return QString();
    }
};

// The state of one run: the input and the results made so far. Errors leave it as ToolError, which
// ends the run at the failing action.
class Run {
public:
    explicit Run(const QByteArray &input) : input(Value::ofText(QString::fromUtf8(input))) {}

    QString perform(const QVariantMap &workflow)
    {
        for (const QVariant &entry : workflow.value(QStringLiteral("WFWorkflowActions")).toList()) {
            const QVariantMap action = entry.toMap();
            const QString identifier = action.value(QStringLiteral("WFWorkflowActionIdentifier")).toString();
            const QVariantMap parameters = action.value(QStringLiteral("WFWorkflowActionParameters")).toMap();
            // Output is handled here and not with the other actions because it ends the run:
            // actions after it are not performed, and a workflow without one falls through to the
            // empty text below.
            if (identifier == actionPrefix + QStringLiteral("output"))
                return resolve(parameters.value(QStringLiteral("WFOutput"))).asText();
            const Value result = perform(identifier, parameters);
            const QString uuid = parameters.value(QStringLiteral("UUID")).toString();
            // Stored only after the action has finished, so an action can refer to earlier ones
            // but not to itself or a later one. An action without a UUID still runs, but nothing
            // can refer to its result.
            if (!uuid.isEmpty())
                results.insert(uuid, result);
        }
        return QString();
    }

private:
    Value input;
    QHash<QString, Value> results;

    Value perform(const QString &identifier, const QVariantMap &parameters)
    {
        if (identifier == actionPrefix + QStringLiteral("detect.dictionary"))
            return dictionaryOf(resolve(parameters.value(QStringLiteral("WFInput"))));
        if (identifier == actionPrefix + QStringLiteral("getvalueforkey")) {
            const Value dictionary = dictionaryOf(resolve(parameters.value(QStringLiteral("WFInput"))));
            // A key the dictionary lacks gives an invalid variant, which valueOf turns into
            // nothing, so a missing key is no error.
            return valueOf(dictionary.dictionary.value(parameters.value(QStringLiteral("WFDictionaryKey")).toString()));
        }
        if (identifier == FreeformPack::Action::createBoard) {
            const QVariantMap app = parameters.value(QStringLiteral("AppIntentDescriptor")).toMap();
            // The action must also name Freeform as its app; otherwise it counts as unknown, and
            // this is settled before a board is made.
            if (app.value(QStringLiteral("BundleIdentifier")).toString() != FreeformPack::bundleID)
                unknown(identifier);
            // The board is in the store from here on: a later action that throws does not take it
            // back.
            const StandInBoards::Board board = StandInBoards::create(resolve(parameters.value(QStringLiteral("title"))).asText());
            return Value{Value::Kind::board, board.title, {}, board.id, {}};
        }
        if (identifier == actionPrefix + QStringLiteral("detect.link"))
            return linksOf(resolve(parameters.value(QStringLiteral("WFInput"))));
        if (identifier == actionPrefix + QStringLiteral("gettext"))
            return Value::ofText(resolve(parameters.value(QStringLiteral("WFTextActionText"))).asText());
        unknown(identifier);
    }

    [[noreturn]] static void unknown(const QString &identifier)
    {
        throw ToolError(QStringLiteral("The action \"%1\" isn't available on this computer.").arg(identifier));
    }

    static Value dictionaryOf(const Value &value)
    {
        // A dictionary passes through as it is. Anything else is read by its text, first as a JSON
        // object, then as a property list; a JSON array is not accepted as a dictionary.
        if (value.kind == Value::Kind::dictionary)
            return value;
        const QByteArray bytes = value.asText().toUtf8();
        const QJsonDocument json = QJsonDocument::fromJson(bytes);
        if (json.isObject())
            return Value{Value::Kind::dictionary, {}, json.object().toVariantMap(), {}, {}};
        const std::optional<QVariant> plist = PlistValue::parse(bytes);
        if (plist && plist->typeId() == QMetaType::QVariantMap)
            return Value{Value::Kind::dictionary, {}, plist->toMap(), {}, {}};
        throw ToolError(QStringLiteral("Couldn't get a dictionary from the input."));
    }

    static Value valueOf(const QVariant &stored)
    {
        // Covers both a missing key and a JSON null.
        if (!stored.isValid() || stored.isNull())
            return Value{};
        if (stored.typeId() == QMetaType::QVariantMap)
            return Value{Value::Kind::dictionary, {}, stored.toMap(), {}, {}};
        if (stored.typeId() == QMetaType::QString)
            return Value::ofText(stored.toString());
        // Numbers and booleans become their text, so 3 reads as "3" and true as "true".
        return Value::ofText(stored.toString());
    }

    static Value linksOf(const Value &value)
    {
        Value links{Value::Kind::links, {}, {}, {}, {}};
        // A board gives its own link; its title is not searched.
        if (value.kind == Value::Kind::board) {
            links.links.append(StandInBoards::link(value.boardID));
            return links;
        }
        static const QRegularExpression link(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s]+"));
        for (const QRegularExpressionMatch &match : link.globalMatch(value.asText()))
            links.links.append(match.captured());
        return links;
    }

    // A parameter: plain text, a whole result or the input, or a text with results embedded.
    Value resolve(const QVariant &parameter) const
    {
        if (parameter.typeId() == QMetaType::QString)
            return Value::ofText(parameter.toString());
        // A parameter that is not a map gives an empty one here, so its kind is empty and it ends
        // at the checks below: nothing when the parameter is absent, an error otherwise.
        const QVariantMap token = parameter.toMap();
        const QString kind = token.value(QStringLiteral("WFSerializationType")).toString();
        const QVariantMap content = token.value(QStringLiteral("Value")).toMap();
        if (kind == QStringLiteral("WFTextTokenAttachment"))
            return attachment(content);
        if (kind == QStringLiteral("WFTextTokenString"))
            return Value::ofText(embedded(content));
        if (!parameter.isValid())
            return Value{};
        throw ToolError(QStringLiteral("The shortcut has a parameter of an unknown kind."));
    }

    Value attachment(const QVariantMap &reference) const
    {
        const QString type = reference.value(QStringLiteral("Type")).toString();
        if (type == QStringLiteral("ExtensionInput"))
            return input;
        const QString uuid = reference.value(QStringLiteral("OutputUUID")).toString();
        // Tested before the lookup, since a hash answers a missing key with a default Value and a
        // bad reference would pass for an empty result.
        if (type != QStringLiteral("ActionOutput") || !results.contains(uuid))
            throw ToolError(QStringLiteral("The shortcut refers to a result no action has made."));
        return results.value(uuid);
    }

    // Each "{position, length}" range of the string, in UTF-16 units, replaced by its result.
    QString embedded(const QVariantMap &content) const
    {
        static const QRegularExpression range(QStringLiteral("^\\{(\\d+), *(\\d+)\\}$"));
        QString text = content.value(QStringLiteral("string")).toString();
        const QVariantMap attachments = content.value(QStringLiteral("attachmentsByRange")).toMap();
        QList<std::pair<qsizetype, qsizetype>> ranges;
        QList<QVariantMap> references;
        for (auto it = attachments.begin(); it != attachments.end(); ++it) {
            const QRegularExpressionMatch match = range.match(it.key());
            const qsizetype position = match.captured(1).toLongLong();
            const qsizetype length = match.captured(2).toLongLong();
            // Checked against the text before any replacement, so all positions refer to the
            // original string. A key that doesn't match has read as 0 and 0 above, hence the test
            // for the match itself.
            if (!match.hasMatch() || position + length > text.size())
                throw ToolError(QStringLiteral("The shortcut has a text with a broken range \"%1\".").arg(it.key()));
            ranges.append({position, length});
            references.append(it.value().toMap());
        }
        // The map yields its keys in text order, where "{10, 1}" comes before "{2, 1}", so the
        // positions are sorted as numbers. Sorting indices keeps each range paired with its
        // reference.
        QList<qsizetype> order(ranges.size());
        std::iota(order.begin(), order.end(), 0);
        // Last range first, so the earlier positions stay where they are.
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return ranges[a].first > ranges[b].first; });
        // With ranges {1, 1} and {3, 1}, position 3 is filled first and 1 still holds; the other
        // way round, a five-unit result at 1 would push the second place to 7.
        for (const qsizetype i : order)
            text.replace(ranges[i].first, ranges[i].second, attachment(references[i]).asText());
        return text;
    }
};

} // namespace

QString WorkflowRunner::run(const QVariantMap &workflow, const QByteArray &input)
{
    // A new Run for each call, so no result carries over from one workflow to the next.
    return Run(input).perform(workflow);
}
