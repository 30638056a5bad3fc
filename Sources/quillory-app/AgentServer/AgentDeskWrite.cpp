// The one guarded write path of the four write tools: checks in a fixed order, the hourly
// budget and its pause, the writer, the log line and the reply.
#include "AgentServer/AgentDesk.h"

#include "AgentServer/DeskTexts.h"
#include "Clock.h"
#include "Index/IndexError.h"
#include "Model/AppModel.h"
#include "Model/Refusal.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <exception>
#include <tuple>

namespace {

// A file name keeps this many characters, and at most this many bytes, so that a number added
// to tell it from an existing file always fits the file system's limit of 255.
constexpr int nameCharacters = 120;
constexpr int nameBytes = 240;

std::optional<QString> givenText(const QJsonObject &args, const QString &key)
{
    const QJsonValue value = args.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Characters no file name should hold: a NUL ends the name the system sees, and control
// characters and line breaks make a name that cannot be told apart in a list.
bool unfit(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The name up to the last character boundary that keeps it within both limits.
QString shortened(const QString &name)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = 0;
    int count = 0;
    for (qsizetype next = characters.toNextBoundary(); next >= 0 && count < nameCharacters; next = characters.toNextBoundary()) {
        if (QStringView(name).left(next).toUtf8().size() > nameBytes)
            break;
        end = next;
        ++count;
    }
    return name.left(end);
}

QString withoutBlanksAtEnds(const QString &name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    const auto blank = [&](qsizetype at) { return name.at(at) == QLatin1Char(' ') || name.at(at) == QLatin1Char('\t'); };
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    return name.mid(begin, end - begin);
}

} // namespace

QString AgentDesk::fileName(const QString &raw)
{
    QString name;
    for (const char32_t c : raw.toUcs4()) {
        if (!unfit(c))
            name.append(QString::fromUcs4(&c, 1));
    }
    name = name.trimmed();
    if (name.toLower().endsWith(QLatin1String(".txt")))
        name.chop(4);
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return withoutBlanksAtEnds(shortened(name));
}

QCoro::Task<QString> AgentDesk::add(QString tool, AgentGuard guard, QJsonObject args, QString agent, bool counted)
{
    const std::optional<Source> target = Agent::writes(tool);
    if (!target)
        throw Refusal(DeskTexts::noTool(tool));
    const Source app = *target;
    if (!model.sources().enabled().contains(app))
        throw Refusal(DeskTexts::notConnected(app));
    if (!guard.canWrite(app))
        throw Refusal(DeskTexts::mayNotAdd(app));
    const QString pausedText = DeskTexts::paused(writeBudget.limit);
    if (held() && counted)
        throw Refusal(pausedText);

    const QString title = givenText(args, QStringLiteral("title")).value_or(QString()).trimmed();
    const QTimeZone shown = zone();
    // A date argument: none when it is given as text that is no date, an empty one when it is
    // not given as text at all.
    const auto date = [&](const QString &key) -> std::optional<std::optional<Agent::ParsedDate>> {
        const std::optional<QString> given = givenText(args, key);
        if (!given)
            return std::optional<Agent::ParsedDate>();
        const std::optional<Agent::ParsedDate> parsed = Agent::parseDate(*given, shown);
        if (!parsed)
            return std::nullopt;
        return parsed;
    };

    std::optional<Agent::ParsedDate> due, start, end;
    QString notes, name;
    if (tool == QLatin1String("add_reminder")) {
        if (title.isEmpty())
            throw Refusal(DeskTexts::reminderTitle);
        const auto parsed = date(QStringLiteral("due"));
        if (!parsed)
            throw Refusal(DeskTexts::badDue);
        due = *parsed;
        notes = givenText(args, QStringLiteral("notes")).value_or(QString());
    } else if (tool == QLatin1String("add_event")) {
        if (title.isEmpty())
            throw Refusal(DeskTexts::eventTitle);
        const auto parsedStart = date(QStringLiteral("start"));
        if (!parsedStart || !*parsedStart)
            throw Refusal(DeskTexts::badStart);
        start = *parsedStart;
        const auto parsedEnd = date(QStringLiteral("end"));
        if (!parsedEnd)
            throw Refusal(DeskTexts::badEnd);
        end = *parsedEnd;
        if (end && end->date < start->date)
            throw Refusal(DeskTexts::endFirst);
        notes = givenText(args, QStringLiteral("notes")).value_or(QString());
    } else if (tool == QLatin1String("add_note")) {
        if (title.isEmpty())
            throw Refusal(DeskTexts::noteTitle);
        notes = givenText(args, QStringLiteral("body")).value_or(QString());
    } else {
        name = fileName(givenText(args, QStringLiteral("name")).value_or(QString()));
        if (name.isEmpty())
            throw Refusal(DeskTexts::noFileName);
        notes = givenText(args, QStringLiteral("text")).value_or(QString());
    }

    const Date now = Clock::current().now();
    if (counted && !writeBudget.take(now)) {
        setHeld(true);
        record(agent, tool, QStringLiteral("Paused after ") + QString::number(writeBudget.limit) + QStringLiteral(" new items in an hour"));
        throw Refusal(pausedText);
    }

    // The model and its desk may go while a writer waits. In a demo run no writer runs: the
    // item it would have made goes into the demo index below, in one commit with its log line.
    const QPointer<AgentDesk> self(this);
    const bool demo = model.demo();
    std::optional<Item> demoItem;
    QString token;
    QString line;
    QJsonObject reply;
    if (tool == QLatin1String("add_reminder")) {
        if (demo) {
            demoItem = demoReminder(title, due, notes);
        } else {
            QCoro::Task<QString> writing = addReminder(title, due, notes);
            token = co_await writing;
            if (!self)
                throw Refusal(DeskTexts::unavailable);
        }
        line = QStringLiteral("Added reminder ") + DeskTexts::quoted(title);
        reply = {{QStringLiteral("added"), QStringLiteral("reminder")}, {QStringLiteral("title"), title}};
        if (due) {
            line += DeskTexts::dot + QStringLiteral("due ") + When::day(due->date, now);
            if (due->hasTime)
                line += QLatin1Char(' ') + When::time(due->date);
            reply.insert(QStringLiteral("due"), due->hasTime ? dateTime(due->date) : dayText(due->date));
        }
    } else if (tool == QLatin1String("add_event")) {
        if (demo) {
            demoItem = demoEvent(title, *start, end, notes);
        } else {
            QCoro::Task<QString> writing = addEvent(title, *start, end, notes);
            token = co_await writing;
            if (!self)
                throw Refusal(DeskTexts::unavailable);
        }
        line = QStringLiteral("Added event ") + DeskTexts::quoted(title) + DeskTexts::dot + When::day(start->date, now) +
               (start->hasTime ? QLatin1Char(' ') + When::time(start->date) : QStringLiteral(", all day"));
        reply = {{QStringLiteral("added"), QStringLiteral("event")},
                 {QStringLiteral("start"), start->hasTime ? dateTime(start->date) : dayText(start->date)},
                 {QStringLiteral("title"), title}};
    } else if (tool == QLatin1String("add_note")) {
        if (demo) {
            demoItem = demoNote(title, notes);
        } else {
            QCoro::Task<QString> writing = addNote(title, notes);
            token = co_await writing;
            if (!self)
                throw Refusal(DeskTexts::unavailable);
        }
        line = QStringLiteral("Added note ") + DeskTexts::quoted(title);
        reply = {{QStringLiteral("added"), QStringLiteral("note")}, {QStringLiteral("title"), title}};
    } else {
        // A demo file takes its name as given: the demo folder holds no other.
        QString saved = name + QStringLiteral(".txt");
        if (demo)
            demoItem = demoTextFile(name, notes);
        else
            std::tie(saved, token) = addTextFile(name, notes);
        line = QStringLiteral("Saved ") + DeskTexts::quoted(saved) + QStringLiteral(" to TextEdit");
        reply = {{QStringLiteral("added"), QStringLiteral("text file")}, {QStringLiteral("name"), saved}};
    }
    if (demoItem) {
        demoAdd(*demoItem, agent, tool, line);
        co_return json(reply);
    }
    std::exception_ptr unlogged;
    try {
        record(agent, tool, line, token);
    } catch (const IndexError &) {
        unlogged = std::current_exception();
    }
    if (unlogged) {
        // Without its log line the user could not take the addition back: it goes again, and
        // the call fails with the index's error.
        const qsizetype colon = token.indexOf(QLatin1Char(':'));
        try {
            QCoro::Task<bool> taking = takeBack(token.left(colon), token.mid(colon + 1), now);
            co_await std::move(taking);
        } catch (const std::exception &) {
            // The index's error is the one the agent hears.
        }
        std::rethrow_exception(unlogged);
    }
    co_return json(reply);
}
