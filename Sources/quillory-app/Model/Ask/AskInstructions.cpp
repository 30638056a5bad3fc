// What the model is told: the tool session's instructions, each question's prompt, the tools
// and the trace of what they returned.
#include "Model/Ask/AskBox.h"

#include "LanguageRecognizer.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskText.h"
#include "Model/Ask/AskTexts.h"
#include "Model/Ask/AskTools.h"
#include "Model/CheckOutput.h"
#include "Model/DisplayTime.h"
#include "Model/SourceStatus.h"


namespace {

// The tool handlers below return tasks, while their text is ready at once. The text is taken by
// value, so it lives in the coroutine's frame rather than in the caller's.
QCoro::Task<QString> given(QString text)
{
    co_return text;
}

GenerationSchema::Property property(const QString &name, const QString &description, bool required, GenerationSchema schema)
{
    return GenerationSchema::Property{name, description, required, std::move(schema)};
}

} // namespace

// Only the words are required. When the model leaves out the app, the handler in tools() passes an
// absent value on to find(), which is kept apart from an app given as empty text.
GenerationSchema FindTool::arguments()
{
    return GenerationSchema::object(
        QStringLiteral("FindTool.Arguments"),
        {property(QStringLiteral("words"), QStringLiteral("The words to look for: a name, a place or a topic"), true, GenerationSchema::text()),
         property(QStringLiteral("app"), QStringLiteral("One app to look in, from the list in your instructions, or empty for all apps"), false,
                  GenerationSchema::text())});
}

GenerationSchema DayTool::arguments()
{
    return GenerationSchema::object(
        QStringLiteral("DayTool.Arguments"),
        {property(QStringLiteral("date"), QStringLiteral("today, tomorrow, yesterday, or a date as YYYY-MM-DD"), true, GenerationSchema::text()),
         property(QStringLiteral("days"), QStringLiteral("How many days from that date, 1 to 7"), false, GenerationSchema::integer(QString(), 1, 7))});
}

GenerationSchema PersonTool::arguments()
{
    return GenerationSchema::object(
        QStringLiteral("PersonTool.Arguments"),
        {property(QStringLiteral("name"), QStringLiteral("The person's name, or part of it"), true, GenerationSchema::text())});
}

GenerationSchema LatestTool::arguments()
{
    return GenerationSchema::object(
        QStringLiteral("LatestTool.Arguments"),
        {property(QStringLiteral("app"), QStringLiteral("One app from the list in your instructions"), true, GenerationSchema::text())});
}

// The number is the one AskBox::line() writes after the # in front of each item, so it means
// something only after another tool has returned items.
GenerationSchema ReadTool::arguments()
{
    return GenerationSchema::object(
        QStringLiteral("ReadTool.Arguments"),
        {property(QStringLiteral("number"), QStringLiteral("The item's number, from an earlier result"), true, GenerationSchema::integer())});
}

// Builds the text anew on each call from the enabled apps, the current time and the coming days,
// so a session started later gets a fresh clock and app list.
QString AskBox::instructions() const
{
    QStringList apps;
    // Only enabled apps are named. The tools' app arguments point the model to this list, and the
    // raw value in brackets gives it an exact spelling beside the display name.
    for (Source source : SourceInfo::allCases()) {
        if (model.sources().enabled().contains(source))
            apps << appName(source) + QStringLiteral(" (") + ::rawValue(source) + QLatin1Char(')');
    }
    // The same display zone serves the clock here and the day list in week(), so "now" and the
    // entry marked today fall on one date. The fixed locale keeps day and month names English
    // whatever the system language is.
    const QTimeZone zone = model.time().zone();
    return AskTexts::instructionsStart + apps.join(QStringLiteral(", ")) + QStringLiteral(".\n") + AskTexts::nowLeadIn +
           AskText::format(Date::now(), QStringLiteral("EEEE, MMMM d, yyyy, h:mm a"), "en_US_POSIX", zone) + QStringLiteral(", time zone ") +
           QString::fromUtf8(zone.id()) + QStringLiteral(".\nThe next days: ") + week() + QStringLiteral(".\n\n") + AskTexts::instructionsRules;
}

// Adds a line naming the answer language when the recognizer is sure enough and has an English
// name for it. In each other case the question goes out unchanged.
QString AskBox::prompt(const QString &question)
{
    const std::optional<LanguageRecognizer::Hypothesis> best = LanguageRecognizer::mostLikely(question);
    // The negated comparison also turns away a probability that is not a number. At 0.5 the
    // question stays as it is; at 0.9 the language line is added.
    if (!best || !(best->probability > 0.6))
        return question;
    const std::optional<QString> name = LanguageRecognizer::englishName(best->language);
    if (!name)
        return question;
    return question + QStringLiteral("\n\n(Answer in ") + *name + QStringLiteral(".)");
}

// Hands the result back untouched whether or not tracing is on, so a tool can return through it
// directly.
QString AskBox::log(const QString &tool, const QString &result) const
{
    if (trace) {
        // Among the Ask check's lines, through the same output.
        CheckOutput::line(QStringLiteral("  tool ") + tool + QLatin1Char(':'));
        // Splitting drops blank lines, but only from the trace; the model still gets the full
        // text.
        for (const QString &line : AskText::lines(result))
            CheckOutput::line(QStringLiteral("    ") + line);
    }
    return result;
}

// Each handler reads the turn's id through the shared pointer when it is called, not when the list
// is built. The owner of that pointer can therefore move the same tools on to another turn, and
// the pointer must not be null.
QList<LanguageModelTool> AskBox::tools(const std::shared_ptr<QUuid> &serving)
{
    // The handlers can outlive this object. The guarded pointer turns null when the box is
    // destroyed, and each handler tests it before use.
    const QPointer<AskBox> box(this);
    // A read tool runs its body, then passes the text through the trace.
    const auto reading = [box, serving](const AskTool &tool, GenerationSchema schema,
                                        std::function<QString(AskBox &, const QJsonObject &, const QUuid &)> body) {
        // The name is copied into the handler because the tool parameter refers to a temporary
        // that is gone once the list statement ends.
        return LanguageModelTool{tool.name, tool.description, std::move(schema),
                                 [box, serving, name = tool.name, body](const QJsonObject &args) {
                                     if (!box)
                                         return given(AskTexts::didntWork);
                                     return given(box->log(name, body(*box, args, *serving)));
                                 }};
    };
    // Keeps a missing key apart from one that is present. A present value that is not a string
    // comes out as empty text, not as absent.
    const auto text = [](const QJsonObject &args, const QString &key) -> std::optional<QString> {
        if (!args.contains(key))
            return std::nullopt;
        return args.value(key).toString();
    };
    QList<LanguageModelTool> list;
    list << reading(FindTool{{box, QStringLiteral("find"), AskTexts::findDescription}}, FindTool::arguments(),
                    [text](AskBox &ask, const QJsonObject &args, const QUuid &turn) {
                        return ask.find(args.value(QStringLiteral("words")).toString(), text(args, QStringLiteral("app")), turn);
                    });
    list << reading(DayTool{{box, QStringLiteral("day"), AskTexts::dayDescription}}, DayTool::arguments(),
                    [](AskBox &ask, const QJsonObject &args, const QUuid &turn) {
                        // Only a JSON number counts as a number of days. The string "3" or a
                        // missing key is passed on as no value.
                        const QJsonValue days = args.value(QStringLiteral("days"));
                        return ask.day(args.value(QStringLiteral("date")).toString(),
                                       days.isDouble() ? std::optional<qint64>(days.toInteger()) : std::nullopt, turn);
                    });
    list << reading(PersonTool{{box, QStringLiteral("person"), AskTexts::personDescription}}, PersonTool::arguments(),
                    [](AskBox &ask, const QJsonObject &args, const QUuid &turn) {
                        return ask.person(args.value(QStringLiteral("name")).toString(), turn);
                    });
    list << reading(LatestTool{{box, QStringLiteral("latest"), AskTexts::latestDescription}}, LatestTool::arguments(),
                    [](AskBox &ask, const QJsonObject &args, const QUuid &turn) {
                        return ask.latest(args.value(QStringLiteral("app")).toString(), turn);
                    });
    list << reading(ReadTool{{box, QStringLiteral("read"), AskTexts::readDescription}}, ReadTool::arguments(),
                    [](AskBox &ask, const QJsonObject &args, const QUuid &turn) {
                        // A missing or non-numeric argument becomes 0, which matches no item,
                        // since line() numbers them from 1.
                        return ask.read(args.value(QStringLiteral("number")).toInteger(), turn);
                    });
    // The add tool's text goes back without the trace.
    const AddTool add{{box, QStringLiteral("add"), AskTexts::addDescription}};
    list << LanguageModelTool{add.name, add.description, AddTool::arguments(), [box, serving, text](const QJsonObject &args) {
                                  if (!box)
                                      return given(AskTexts::didntWork);
                                  const QString kind = args.value(QStringLiteral("kind")).toString();
                                  // Reminder is the fallback: a missing kind or one that is
                                  // neither event nor note ends up there, so a new kind needs its
                                  // own test in this chain.
                                  const AddKind chosen = kind == rawValue(AddKind::event) ? AddKind::event
                                                       : kind == rawValue(AddKind::note)  ? AddKind::note
                                                                                          : AddKind::reminder;
                                  // The time, end and text stay optional, so propose() can tell
                                  // what the model left out from what it gave as empty.
                                  return given(box->propose(*serving, chosen, args.value(QStringLiteral("title")).toString(),
                                                            text(args, QStringLiteral("when")), text(args, QStringLiteral("end")),
                                                            text(args, QStringLiteral("text"))));
                              }};
    return list;
}
