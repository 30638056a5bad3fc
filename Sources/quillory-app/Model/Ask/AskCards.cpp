// Proposed reminders, events and notes: checked, shown as cards, saved only on Add.
#include "Model/Ask/AskBox.h"

#include "Agent/Agent.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskDesk.h"
#include "Model/Ask/AskText.h"
#include "Model/Ask/AskTexts.h"
#include "Model/Ask/AskTools.h"
#include "Model/DisplayTime.h"
#include "Model/Refusal.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

#include <QJsonObject>

// The same words are the choices for "kind" in AddTool::arguments, so renaming one changes what
// the model can answer there. The note case leaves the switch and shares the final return.
QString AskBox::rawValue(AddKind kind)
{
    switch (kind) {
    case AddKind::reminder: return QStringLiteral("reminder");
    case AddKind::event: return QStringLiteral("event");
    case AddKind::note: break;
    }
    return QStringLiteral("note");
}

GenerationSchema AskBox::addSchema()
{
    return AddTool::arguments();
}

// The descriptions of "when" and "end" let the model give an empty string for what the user did
// not say. propose relies on this: it trims the texts, takes an empty "when" as no time given, and
// drops an end it cannot read.
GenerationSchema AddTool::arguments()
{
    using Property = GenerationSchema::Property;
    const GenerationSchema kind = GenerationSchema::choice(
        QStringLiteral("AddTool.Kind"),
        {AskBox::rawValue(AskBox::AddKind::reminder), AskBox::rawValue(AskBox::AddKind::event), AskBox::rawValue(AskBox::AddKind::note)});
    return GenerationSchema::object(
        QStringLiteral("AddTool.Arguments"),
        {Property{QStringLiteral("kind"), QStringLiteral("What to add"), true, kind},
         Property{QStringLiteral("title"), QStringLiteral("A short title"), true, GenerationSchema::text()},
         Property{QStringLiteral("when"),
                  QStringLiteral("When it is, or when an event starts, as YYYY-MM-DD HH:MM, or YYYY-MM-DD for a whole day. Fill it whenever "
                                 "the user names a day or a time. Empty only if they named neither."),
                  true, GenerationSchema::text()},
         Property{QStringLiteral("end"), QStringLiteral("When an event ends, as YYYY-MM-DD HH:MM, only if the user said. Otherwise empty."),
                  false, GenerationSchema::text()},
         Property{QStringLiteral("text"), QStringLiteral("A note's text, or extra detail for a reminder or event"), false,
                  GenerationSchema::text()}});
}

// Built anew on each call because it holds the current time, the zone and the coming days. A kept
// copy would make words such as "tomorrow" count from an old day.
QString AskBox::addInstructions() const
{
    // The afternoon rule for hours 1 to 6 in the last line matches heard, which moves such hours
    // on by twelve. The two have to agree, since propose weighs the model's reading against the
    // one from heard.
    const QStringList lines{
        QStringLiteral("You fill in a card for an app on the user's Mac that adds reminders, events and notes. It is now ") +
            spoken(Date::now(), true) + QStringLiteral(", time zone ") + QString::fromUtf8(model.time().zone().id()) +
            QStringLiteral(". The next days: ") + week() + QLatin1Char('.'),
        QStringLiteral("kind: an event when the user names a meeting, lunch, dinner, appointment or anything with a place and time; a "
                       "note when they ask for a note or memo; otherwise a reminder."),
        QStringLiteral("title: the thing itself, short, in the user's own language, without the day or time words."),
        QStringLiteral("when: the day and time the user names, as YYYY-MM-DD HH:MM, 24-hour; YYYY-MM-DD if they name only a day; empty "
                       "if neither. An hour from 1 to 6 with no AM or PM means the afternoon."),
    };
    return lines.join(QLatin1Char('\n'));
}

// Checks the proposal step by step and returns text for the model in every case. Each refusal
// returns before update is reached, so a refused proposal leaves no card behind. Nothing is saved
// here; that happens in add.
QString AskBox::propose(const QUuid &turn, AddKind kind, QString title, const std::optional<QString> &givenWhen,
                        std::optional<QString> end, const std::optional<QString> &givenText)
{
    // The turn is gone once the conversation is cleared, so a late tool call ends here. The
    // pointer is read only before update changes the turn.
    const Turn *asking = this->turn(turn);
    if (!asking)
        return AskTexts::noQuestion;
    title = title.trimmed();
    if (title.isEmpty())
        return AskTexts::giveTitle;
    title = AskText::capitalized(title);
    QString when = givenWhen.value_or(QString()).trimmed();
    const QTimeZone zone = model.time().zone();
    const auto read = [&](const QString &text) { return Agent::parseDate(text, zone); };
    // Days are compared in the display zone, because the UTC date can differ: in Tokyo 08:00 and
    // 10:00 on one day are 23:00 and 01:00 UTC, on two dates.
    const auto sameDay = [&](Date a, Date b) { return a.toDateTime(zone).date() == b.toDateTime(zone).date(); };

    // The day and time the user typed win over the model's reading of them.
    if (kind != AddKind::note) {
        if (const std::optional<Phrase> phrase = heard(asking->question)) {
            const std::optional<Agent::ParsedDate> modelWhen = read(when);
            const std::optional<Agent::ParsedDate> phraseStart = read(phrase->start);
            // The model's reading stays only when it adds a time to the very day the phrase names
            // without one. If the user typed just Tuesday, the model's Tuesday 15:00 is kept, but
            // its Wednesday 15:00 is replaced by Tuesday.
            const bool keep = modelWhen && modelWhen->hasTime && phraseStart && !phrase->hasTime && sameDay(phraseStart->date, modelWhen->date);
            if (!keep) {
                // Start and end are replaced together. A phrase without an end clears the model's
                // end, which belonged to a start no longer in use.
                when = phrase->start;
                end = phrase->end;
            }
        }
    }
    const QString text = givenText.value_or(QString()).trimmed();
    // Text that only repeats the title, whatever its case, is not worth a notes field. The note
    // case below ignores this flag and stores its text as the body even when it is empty.
    const bool extra = !text.isEmpty() && AskText::lower(text) != AskText::lower(title);
    const Date now = Date::now();

    Card card;
    card.id = QUuid::createUuid();
    card.title = title;
    card.args.insert(QStringLiteral("title"), title);
    card.state = Card::State::of(Card::State::Kind::waiting);
    QString summary;
    switch (kind) {
    case AddKind::reminder: {
        card.detail = QStringLiteral("Reminder");
        summary = QStringLiteral("a reminder with no time");
        // A reminder may have no time, so an empty "when" just leaves out "due". Text that is
        // there but cannot be read is sent back to the model instead of being dropped.
        if (!when.isEmpty()) {
            const std::optional<Agent::ParsedDate> due = read(when);
            if (!due)
                return AskTexts::giveWhen;
            card.args.insert(QStringLiteral("due"), when);
            card.detail = QStringLiteral("Reminder · ") + When::day(due->date, now) +
                          (due->hasTime ? QLatin1Char(' ') + When::time(due->date) : QString());
            summary = QStringLiteral("a reminder for ") + spoken(due->date, due->hasTime);
        }
        if (extra)
            card.args.insert(QStringLiteral("notes"), text);
        card.tool = QStringLiteral("add_reminder");
        card.source = Source::reminders;
        break;
    }
    case AddKind::event: {
        // An end with a time and no start of its own is really the start.
        if (end) {
            const QString trimmedEnd = end->trimmed();
            const std::optional<Agent::ParsedDate> endDate = read(trimmedEnd);
            if (endDate && endDate->hasTime) {
                const std::optional<Agent::ParsedDate> startDay = read(when);
                // A start on Tuesday without a time and an end of Tuesday 15:00 become a start of
                // Tuesday 15:00 with no end. A start that has its own time, or lies on another
                // day, keeps its end.
                if (when.isEmpty() || (startDay && !startDay->hasTime && sameDay(startDay->date, endDate->date))) {
                    when = trimmedEnd;
                    end.reset();
                }
            }
        }
        // Read only now, because the step above may have moved the end into "when". Unlike a
        // reminder, an event cannot do without a start.
        const std::optional<Agent::ParsedDate> start = read(when);
        if (when.isEmpty() || !start)
            return AskTexts::eventWhen;
        card.args.insert(QStringLiteral("start"), when);
        card.detail = QStringLiteral("Event · ") + When::day(start->date, now) +
                      (start->hasTime ? QLatin1Char(' ') + When::time(start->date) : QStringLiteral(", all day"));
        summary = QStringLiteral("an event on ") + spoken(start->date, start->hasTime) + (start->hasTime ? QString() : QStringLiteral(", all day"));
        if (end) {
            const QString trimmedEnd = end->trimmed();
            const std::optional<Agent::ParsedDate> endDate = read(trimmedEnd);
            // An end that cannot be read, or that is not after the start, is dropped.
            if (endDate && endDate->date > start->date) {
                card.args.insert(QStringLiteral("end"), trimmedEnd);
                // A range is shown only when both sides have a time. The "end" argument above is
                // set either way.
                if (start->hasTime && endDate->hasTime) {
                    card.detail += QStringLiteral("–") + When::time(endDate->date);
                    summary += QStringLiteral(" to ") + When::time(endDate->date);
                }
            }
        }
        if (extra)
            card.args.insert(QStringLiteral("notes"), text);
        card.tool = QStringLiteral("add_event");
        card.source = Source::calendar;
        break;
    }
    case AddKind::note: {
        card.args.insert(QStringLiteral("body"), text);
        card.detail = QStringLiteral("Note");
        if (!text.isEmpty())
            card.detail += QStringLiteral(" · ") + AskText::cut(AskText::lines(text).value(0), 60);
        summary = QStringLiteral("a note");
        card.tool = QStringLiteral("add_note");
        card.source = Source::notes;
        break;
    }
    }
    // The source is known only after the switch, so this check comes last, still ahead of the
    // update that shows the card.
    if (!model.sources().enabled().contains(card.source))
        return appName(card.source) + AskTexts::notConnected;
    update(turn, [&](Turn &each) { each.cards.append(card); });
    return QStringLiteral("Card shown to the user: ") + summary + QStringLiteral(", “") + title +
           QStringLiteral("”. It saves only when they tap its Add button.");
}

// Finds the card by id across all turns, changes it in a copy of the list and hands that to
// setTurns. An id that is no longer there, as after a clear, changes nothing.
void AskBox::set(const QUuid &id, const Card::State &state)
{
    QList<Turn> next = turns();
    for (Turn &each : next) {
        for (Card &card : each.cards) {
            if (card.id == id) {
                card.state = state;
                setTurns(next);
                return;
            }
        }
    }
}

// Marks the card as adding before the task starts, then ends it as added or as failed with a
// reason. The task holds its own copies of the card and arguments, so it does not depend on the
// caller's reference during the wait.
void AskBox::add(const Card &card)
{
    set(card.id, Card::State::of(Card::State::Kind::adding));
    QJsonObject args;
    for (auto it = card.args.cbegin(); it != card.args.cend(); ++it)
        args.insert(it.key(), it.value());
    AskBox *const box = this;
    model.tasks().start([box, card, args]() -> MainTask {
        if (!living(box))
            co_return;
        std::optional<Card::State> outcome;
        try {
            AskDesk &desk = *box->model.askDesk;
            // Ask's own adds are logged under its name and never spend the agents' budget.
            co_await desk.add(card.tool, desk.askGate(), args, QStringLiteral("Ask"), false);
            outcome = Card::State::of(Card::State::Kind::added);
        } catch (const Refusal &refusal) {
            // A refusal shows its own text as it is, while other errors get the didntSave text in
            // front.
            outcome = Card::State::failed(refusal.text());
        } catch (const std::exception &error) {
            outcome = Card::State::failed(AskTexts::didntSave + QString::fromUtf8(error.what()));
        }
        // The box may have been destroyed during the wait, so it is checked again before it is
        // touched.
        if (living(box))
            box->set(card.id, *outcome);
    });
}
