/*
 * Turns a plan into its stored JSON text and back. encode writes the keys in sequence through one
 * JsonWriter, with writeStep for each step; decode parses the text and pulls the values out
 * through a Reader, which gathers failures in one flag. The two sides must change together: a key
 * that decode requires and encode doesn't write would make newly stored plans unreadable.
 */
#include "Plans.h"

#include "Plans/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The order of these calls is the order of the keys in the stored text. Each key call must be
// followed by exactly one value, and the names must match those in readStep.
void writeStep(JsonWriter &json, const PlanStep &step)
{
    json.beginObject();
    json.key(QStringLiteral("id"));
    json.string(step.id);
    json.key(QStringLiteral("op"));
    json.string(rawValue(step.op));
    json.key(QStringLiteral("item"));
    json.string(step.item);
    json.key(QStringLiteral("others"));
    json.strings(step.others);
    json.key(QStringLiteral("source"));
    json.string(rawValue(step.source));
    json.key(QStringLiteral("title"));
    json.string(step.title);
    json.key(QStringLiteral("before"));
    json.string(step.before);
    json.key(QStringLiteral("after"));
    json.string(step.after);
    json.key(QStringLiteral("target"));
    json.string(step.target);
    json.key(QStringLiteral("state"));
    json.string(rawValue(step.state));
    json.key(QStringLiteral("why"));
    json.string(step.why);
    json.key(QStringLiteral("made"));
    json.string(step.made);
    json.key(QStringLiteral("from"));
    json.strings(step.from);
    json.key(QStringLiteral("prior"));
    json.string(step.prior);
    json.endObject();
}

// Strict readers: a missing key or a value of another type fails the whole plan.
struct Reader {
    // Borrowed, not copied, so the object must outlive the reader; readStep and decode each keep
    // it in a local declared before the reader.
    const QJsonObject &object;
    // Nothing sets this back to true, so one check after many reads covers them all. Until that
    // check, values may be mere placeholders.
    bool ok = true;

    QString text(const char *key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isString())
            ok = false;
        return value.toString();
    }
    // An empty array is valid. In ["a", 5] the number clears ok and leaves an empty text in its
    // place, so the list is only usable once ok has been checked.
    QStringList texts(const char *key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isArray()) {
            ok = false;
            return {};
        }
        QStringList out;
        for (const QJsonValue &element : value.toArray()) {
            if (!element.isString())
                ok = false;
            out.append(element.toString());
        }
        return out;
    }
    Date date(const char *key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isDouble())
            ok = false;
        return Date{value.toDouble()};
    }
    // A text that names no case clears ok and yields Enum{}, the enumerator with value zero
    // (addToProject for PlanOp). That is a placeholder and must not be taken for a value that was
    // read.
    template <typename Enum, typename FromRaw>
    Enum raw(const char *key, FromRaw fromRaw)
    {
        const std::optional<Enum> value = fromRaw(text(key));
        if (!value)
            ok = false;
        return value.value_or(Enum{});
    }
};

// All fields are read before ok is tested, so the half-filled step never leaves this function when
// one of them failed.
std::optional<PlanStep> readStep(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Reader read{object};
    PlanStep step;
    step.id = read.text("id");
    step.op = read.raw<PlanOp>("op", PlanOpInfo::fromRaw);
    step.item = read.text("item");
    step.others = read.texts("others");
    step.source = read.raw<Source>("source", SourceInfo::fromRaw);
    step.title = read.text("title");
    step.before = read.text("before");
    step.after = read.text("after");
    step.target = read.text("target");
    step.state = read.raw<StepState>("state", StepStateInfo::fromRaw);
    step.why = read.text("why");
    step.made = read.text("made");
    step.from = read.texts("from");
    step.prior = read.text("prior");
    if (!read.ok)
        return std::nullopt;
    return step;
}

} // namespace

QString Plans::encode(const Plan &plan)
{
    JsonWriter json;
    json.beginObject();
    json.key(QStringLiteral("id"));
    json.string(plan.id);
    json.key(QStringLiteral("title"));
    json.string(plan.title);
    json.key(QStringLiteral("by"));
    json.string(plan.by);
    json.key(QStringLiteral("created"));
    json.number(plan.created.seconds);
    // A plan that hasn't run gets no "ran" key at all, which decode reads back as an empty
    // optional.
    if (plan.ran) {
        json.key(QStringLiteral("ran"));
        json.number(plan.ran->seconds);
    }
    json.key(QStringLiteral("state"));
    json.string(rawValue(plan.state));
    json.key(QStringLiteral("steps"));
    json.beginArray();
    for (const PlanStep &step : plan.steps)
        writeStep(json, step);
    json.endArray();
    json.endObject();
    // The writer's state is tested once, after the last call. The empty text returned on failure
    // is not a JSON object, so decode would refuse it.
    if (!json.ok())
        return {};
    return QString::fromUtf8(json.bytes());
}

std::optional<Plan> Plans::decode(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Reader read{object};
    Plan plan;
    plan.id = read.text("id");
    plan.title = read.text("title");
    plan.by = read.text("by");
    plan.created = read.date("created");
    const QJsonValue ran = object.value(QLatin1String("ran"));
    // Absent and null both leave ran empty; anything else has to be a number, so a text here fails
    // the plan.
    if (!ran.isUndefined() && !ran.isNull())
        plan.ran = read.date("ran");
    plan.state = read.raw<PlanState>("state", PlanStateInfo::fromRaw);
    const QJsonValue steps = object.value(QLatin1String("steps"));
    if (!read.ok || !steps.isArray())
        return std::nullopt;
    // One unreadable step rejects the plan instead of being dropped, so a decoded plan has as many
    // steps as the stored array. An empty array gives a plan without steps.
    for (const QJsonValue &value : steps.toArray()) {
        std::optional<PlanStep> step = readStep(value);
        if (!step)
            return std::nullopt;
        plan.steps.append(std::move(*step));
    }
    return plan;
}
