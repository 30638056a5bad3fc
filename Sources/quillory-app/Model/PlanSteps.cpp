// What each kind of plan step does in the user's apps and projects: Notes through its scripts,
// Reminders through the shared event store, text files on disk; a demo run changes the index
// alone. Every action records in the step what undo needs, as soon as it has changed something.
#include "Model/PlanRunner.h"

#include "Connectors/Automation.h"
#include "Connectors/DiskAccess.h"
#include "Connectors/RtfText.h"
#include "Connectors/StickiesConnector.h"
#include "FileWrite.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/PlanActions.h"
#include "Model/Skip.h"
#include "Model/When.h"
#include "NotesStore.h"
#include "Plans/PlanScripts.h"
#include "Plans/Plans.h"
#include "TextError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <exception>

using PlanActions::quoted;
using PlanActions::reason;

namespace {

const QString goneText = QStringLiteral("It isn't in Quillory any more.");
const QString reminderGoneText = QStringLiteral("That reminder is gone.");
const QString unreadNoteText = QStringLiteral("Notes didn't give back the note.");

// The plain text of a document on disk: an RTF file or a rich-text package through its RTF,
// anything else read as UTF-8 text. Throws a sentence when it cannot be read or is no text.
QString documentText(const QString &path)
{
    // A rich-text package is a folder on disk, so a path that is a directory is read through the
    // RTF file inside it.
    const bool package = QFileInfo(path).isDir();
    const QString file = package ? path + QStringLiteral("/TXT.rtf") : path;
    const std::unique_ptr<QFile> opened = DiskAccess::openForReading(file);
    if (!opened)
        throw TextError(QStringLiteral("Quillory couldn't read ") + quoted(path) + QLatin1Char('.'));
    const QByteArray bytes = opened->readAll();
    // readAll gives back whatever it got before an error, so without this check a file cut short
    // would be copied as if it were whole.
    if (opened->error() != QFileDevice::NoError)
        throw TextError(QStringLiteral("Quillory couldn't read ") + quoted(path) + QStringLiteral(": ") +
                        opened->errorString() + QLatin1Char('.'));
    if (package || file.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive)) {
        if (std::optional<QString> plain = RtfText::plainText(bytes))
            return *plain;
        throw TextError(quoted(path) + QStringLiteral(" isn't a rich-text document Quillory can read."));
    }
    // Stateless makes a sequence cut off at the end of the file an error instead of bytes held for
    // a next call: a file ending in a lone 0xC3 is refused.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode converts when its result becomes a QString, so the type is spelled out here; with
    // auto, hasError below would be asked before anything was decoded.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw TextError(quoted(path) + QStringLiteral(" isn't plain text, so Quillory left it alone."));
    return text;
}

// Moves a copied text file into the folder "Archive" beside it, never over another file: when
// the name is taken there, "a 2.txt", "a 3.txt" and on. Gives [old path, new path].
QStringList setAside(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.dir().filePath(::Plans::archive);
    if (!QDir().mkpath(folder))
        throw TextError(QStringLiteral("Quillory couldn't make the folder \u201CArchive\u201D beside ") + quoted(path) +
                        QLatin1Char('.'));
    const QString name = file.fileName();
    // The number goes before the last dot: "a.b.txt" becomes "a.b 2.txt", and a name without a
    // dot, "a", becomes "a 2".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    const std::optional<QString> moved = FileWrite::moveAside(path, [&](int number) {
        return folder + QLatin1Char('/') +
               (number == 1 ? name : stem + QLatin1Char(' ') + QString::number(number) + extension);
    });
    if (!moved)
        throw TextError(QStringLiteral("Quillory couldn't move ") + quoted(path) + QStringLiteral(" into Archive: ") +
                        reason());
    // Two entries tell undo that a file was moved on disk; in a real run moveBack does nothing for
    // a step with another count.
    return {path, *moved};
}

} // namespace

QString PlanActions::quoted(const QString &path)
{
    return QStringLiteral("\u201C") + QFileInfo(path).fileName() + QStringLiteral("\u201D");
}

// Words errno as the last failed call left it, so it must be called right after the failure,
// before another call can overwrite it.
QString PlanActions::reason()
{
    return QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
}

// Drops the prefix up to the first colon and leaves later colons alone: "notes:a:b" gives "a:b".
// An id without a colon comes back whole.
QString PlanActions::appKey(const QString &id)
{
    const qsizetype colon = id.indexOf(QLatin1Char(':'));
    return colon < 0 ? id : id.mid(colon + 1);
}

// Takes the script by value, so the coroutine's own frame holds it and its arguments while
// osascript runs and the caller's copy may be gone.
QCoro::Task<QString> PlanActions::perform(PlanScripts::Run run)
{
    QCoro::Task<QString> running = Automation::osascript(run.script, run.arguments);
    QString answer = co_await std::move(running);
    co_return answer;
}

// Gives the note in two parts as merge uses them: first the number of attachments as text, second
// the body as HTML. An answer that doesn't split into parts skips the step, before merge has
// written anything.
QCoro::Task<PlanScripts::Parts> PlanActions::readNote(QString noteID)
{
    QCoro::Task<QString> reading = perform(PlanScripts::readNote(noteID));
    const QString answer = co_await std::move(reading);
    const std::optional<PlanScripts::Parts> parts = PlanScripts::split(answer);
    if (!parts)
        throw Skip{unreadNoteText};
    co_return *parts;
}

// Reads a text file or sticky from disk because the index keeps only the start of a text. Other
// sources use the indexed body, or the title when that is empty. documentText's errors pass
// through; copyToNotes calls this before it has changed anything, so they leave nothing to take
// back.
QString PlanActions::copiedText(const Item &item)
{
    const QString indexed = item.body.isEmpty() ? item.title : item.body;
    std::optional<QString> path;
    if (item.source == Source::textedit)
        path = item.url;
    else if (item.source == Source::stickies)
        path = StickiesConnector::folder() + QLatin1Char('/') + appKey(item.id);
    // A file that is gone is copied as the index last saw it.
    if (!path || !DiskAccess::exists(*path))
        return indexed;
    QString text = documentText(*path);
    // Stickies keeps the text as typed; the reader and so the index trim it.
    if (item.source == Source::stickies)
        text = text.trimmed();
    return text.isEmpty() ? item.title : text;
}

// Works the same in a demo run, since membership lives in the index. An id the index doesn't hold
// can still be added when it starts with "link:"; those five characters are cut off and the rest
// becomes the link, titled by the step.
void PlanRunner::addToProjectStep(PlanStep &step, const QString &by)
{
    Member member;
    if (const std::optional<Item> item = model.index().item(step.item))
        member = Member::of(*item, step.target, by);
    else if (step.item.startsWith(QStringLiteral("link:")))
        member = Member::link(step.target, step.item.mid(5), step.title, by);
    else
        throw Skip{goneText};
    const bool added = !model.index().addMembers({member}).isEmpty();
    // Nothing added is fine when it was a member already, and a failure otherwise.
    if (!added && !model.index().projectIDs(member.item).contains(step.target))
        throw TextError(QStringLiteral("Quillory couldn't add it to the project."));
    // reverse removes the membership only when it finds "added" here; an empty value keeps a
    // membership that was there before the step ran.
    step.made = added ? QStringLiteral("added") : QString();
}

// Makes the copy, reads back what was stored, compares it with the source text and only then sets
// a text file aside, so the original doesn't move on the strength of an unchecked copy. A sticky
// stays where it is.
QCoro::Task<> PlanRunner::copyToNotes(PlanStep &step)
{
    const std::optional<Item> item = model.index().item(step.item);
    if (!item)
        throw Skip{goneText};

    if (model.demo()) {
        const QString text = item->body.isEmpty() ? item->title : item->body;
        Item copy;
        copy.id = QStringLiteral("notes:demo-copy-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6);
        copy.source = Source::notes;
        copy.title = item->title;
        copy.container = step.target;
        copy.url = copy.id;
        copy.modified = Date::now();
        copy.body = text;
        copy.kind = QStringLiteral("note");
        model.index().upsert(copy);
        const std::optional<Item> stored = model.index().item(copy.id);
        if (!stored || !::Plans::copied(text, stored->body)) {
            model.index().remove(copy.id);
            throw Skip{QStringLiteral("The copy didn't match, so the original was left alone.")};
        }
        step.made = copy.id;
        if (item->source == Source::textedit)
            moveInIndex(step, ::Plans::archive);
        co_return;
    }

    const QString text = PlanActions::copiedText(*item);
    QCoro::Task<QString> copying = PlanActions::perform(PlanScripts::copyNote(step.target, ::Plans::noteHTML(item->title, text)));
    const QString answer = co_await std::move(copying);
    const std::optional<PlanScripts::Parts> parts = PlanScripts::split(answer);
    if (!parts)
        throw Skip{QStringLiteral("Notes didn't say what it made.")};
    // The new note's id is kept before the comparison, because both the deletion below and a later
    // undo find the copy by it.
    step.made = parts->first.trimmed();

    // co_await is not allowed inside a catch block, so what went wrong is held here and the copy
    // is deleted after the handler. At most one of the two is set: the file is set aside only when
    // the texts matched.
    std::exception_ptr failure;
    std::optional<Skip> mismatch;
    if (!::Plans::copied(text, parts->second)) {
        mismatch = Skip{QStringLiteral("The copy in Notes didn't match, so the original was left alone.")};
    } else if (item->source == Source::textedit && item->url && DiskAccess::exists(*item->url)) {
        try {
            step.from = setAside(*item->url);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!mismatch && !failure)
        co_return;

    // The original stays where it was, so the copy goes: a second one would be left in Notes
    // that undo never deletes.
    try {
        QCoro::Task<QString> deleting = PlanActions::perform(PlanScripts::deleteNote(step.made));
        co_await std::move(deleting);
        step.made.clear();
    } catch (const std::exception &) {
        // The step still names the copy it could not take back.
    }
    if (mismatch)
        throw *mismatch;
    std::rethrow_exception(failure);
}

// The script answers with the folder the note came from, which undo hands to putBack; a demo run
// records the item's container through moveInIndex instead.
QCoro::Task<> PlanRunner::moveToFolder(PlanStep &step)
{
    const std::optional<Item> item = model.index().item(step.item);
    if (!item)
        throw Skip{goneText};
    if (item->kind == QLatin1String("locked"))
        throw Skip{QStringLiteral("It's locked in Notes.")};
    if (model.demo()) {
        moveInIndex(step, step.target);
        co_return;
    }
    QCoro::Task<QString> moving = PlanActions::perform(PlanScripts::moveNote(PlanActions::appKey(step.item), step.target));
    const QString folder = co_await std::move(moving);
    step.from = {folder.trimmed()};
}

// A real run asks the event store for the reminder as it is now, since it may have been reopened
// or deleted after the plan was drafted.
void PlanRunner::archiveReminder(PlanStep &step)
{
    if (model.demo()) {
        if (!model.index().item(step.item))
            throw Skip{goneText};
        moveInIndex(step, ::Plans::archive);
        return;
    }
    std::optional<EventStore::Reminder> reminder = model.store().reminder(PlanActions::appKey(step.item));
    if (!reminder)
        throw Skip{reminderGoneText};
    if (!reminder->completed)
        throw Skip{QStringLiteral("It isn't finished any more.")};
    // The Archive list is asked for with the source of the reminder's current list, so that the
    // reminder stays within its account. When that list can't be found, the source identifier is
    // empty.
    const std::optional<EventStore::Calendar> list = model.store().calendar(reminder->calendar);
    const EventStore::Calendar archive =
        model.reminderList(::Plans::archive, EventStore::Source{.identifier = list ? list->source : QString()});
    step.from = {reminder->calendar};
    reminder->calendar = archive.identifier;
    model.store().saveReminder(*reminder);
}

// Takes finished and unfinished reminders alike, unlike archiveReminder. "Already there" is judged
// by the list's title alone.
void PlanRunner::moveToList(PlanStep &step)
{
    if (model.demo()) {
        const std::optional<Item> item = model.index().item(step.item);
        if (!item)
            throw Skip{goneText};
        if (item->container == step.target)
            throw Skip{QStringLiteral("It's already in ") + step.target + QLatin1Char('.')};
        moveInIndex(step, step.target);
        return;
    }
    std::optional<EventStore::Reminder> reminder = model.store().reminder(PlanActions::appKey(step.item));
    if (!reminder)
        throw Skip{reminderGoneText};
    const std::optional<EventStore::Calendar> list = model.store().calendar(reminder->calendar);
    if (list && list->title == step.target)
        throw Skip{QStringLiteral("It's already in ") + step.target + QLatin1Char('.')};
    const EventStore::Calendar destination =
        model.reminderList(step.target, EventStore::Source{.identifier = list ? list->source : QString()});
    step.from = {reminder->calendar};
    reminder->calendar = destination.identifier;
    model.store().saveReminder(*reminder);
}

// The order allows a way back: check that the notes are there, read them, keep the old body, write
// the merged one, compare, then archive the others. In a real run nothing is written before
// setBody; after it, a mismatch or a failed move is followed by putting back what changed.
QCoro::Task<> PlanRunner::merge(PlanStep &step)
{
    const std::optional<Item> kept = model.index().item(step.item);
    if (!kept)
        throw Skip{QStringLiteral("The note to keep is gone.")};
    QList<Item> others;
    for (const QString &id : std::as_const(step.others)) {
        if (std::optional<Item> other = model.index().item(id))
            others.append(std::move(*other));
    }
    // Ids that found no item were left out above, so a shorter list means at least one is missing:
    // 3 ids with 2 items skip the whole merge rather than merge a part.
    if (others.size() < step.others.size())
        throw Skip{QStringLiteral("One of the notes is gone.")};
    const QString on = When::abbreviated(Date::now());
    const auto textOf = [](const Item &item) { return item.body.isEmpty() ? item.title : item.body; };

    if (model.demo()) {
        step.prior = kept->body;
        QStringList parts{kept->body};
        for (const Item &other : std::as_const(others))
            parts.append(::Plans::mergeText(other, on));
        Item merged = *kept;
        merged.body = parts.join(QStringLiteral("\n\n"));
        merged.modified = Date::now();
        model.index().upsert(merged);
        for (const Item &other : std::as_const(others)) {
            if (!::Plans::copied(textOf(other), merged.body))
                throw Skip{QStringLiteral("The merged text didn't match.")};
        }
        // from lines up with step.others by position, the first container for the first note, and
        // undo relies on this pairing.
        step.from.clear();
        for (Item other : std::as_const(others)) {
            step.from.append(other.container);
            other.container = ::Plans::archive;
            model.index().upsert(other);
        }
        co_return;
    }

    const QString keptKey = PlanActions::appKey(kept->id);
    QCoro::Task<PlanScripts::Parts> reading = PlanActions::readNote(keptKey);
    const PlanScripts::Parts note = co_await std::move(reading);
    // A count that doesn't read as a number is passed on as 1, not 0, so the check doesn't take an
    // unknown number of attachments for none.
    bool counted = false;
    const int attachments = note.first.trimmed().toInt(&counted);
    if (::Plans::rich(note.second, counted ? attachments : 1))
        throw Skip{QStringLiteral("It has a checklist, a table or an attachment, so Quillory won't rewrite it. Merge it by hand.")};

    // The whole text of each other note, as Notes holds it: the index keeps only its start.
    for (Item &other : others) {
        QCoro::Task<PlanScripts::Parts> readingOther = PlanActions::readNote(PlanActions::appKey(other.id));
        const PlanScripts::Parts read = co_await std::move(readingOther);
        other.body = NotesStore::plaintext(read.second);
    }

    // Kept before the write, because setBody replaces the body and this HTML is what both the way
    // back below and undo write again.
    step.prior = note.second;
    QString html = step.prior;
    for (const Item &other : std::as_const(others))
        html += ::Plans::appendHTML(::Plans::mergeText(other, on));
    QCoro::Task<QString> setting = PlanActions::perform(PlanScripts::setBody(keptKey, html));
    const QString plain = co_await std::move(setting);

    std::optional<Skip> mismatch;
    for (const Item &other : std::as_const(others)) {
        if (!::Plans::copied(textOf(other), plain)) {
            mismatch = Skip{QStringLiteral("The merged text didn't match, so the note was put back as it was.")};
            break;
        }
    }

    // Each note's folder is recorded as it moves, so what moved can go back.
    step.from.clear();
    std::exception_ptr failure;
    // A failed move ends the loop with from holding just the notes that moved: if the third of
    // three fails, from has 2 entries and those 2 go back. After a mismatch no note is moved at
    // all.
    for (qsizetype at = 0; !mismatch && at < others.size(); ++at) {
        try {
            QCoro::Task<QString> moving =
                PlanActions::perform(PlanScripts::moveNote(PlanActions::appKey(others[at].id), ::Plans::archive));
            const QString folder = co_await std::move(moving);
            step.from.append(folder.trimmed());
        } catch (...) {
            failure = std::current_exception();
            break;
        }
    }
    if (!mismatch && !failure)
        co_return;

    // Put back what the step changed; the step then ends as it would have before any change.
    for (qsizetype at = 0; at < step.from.size(); ++at) {
        try {
            QCoro::Task<> putting = putBack(others[at].id, step.from[at]);
            co_await std::move(putting);
        } catch (const std::exception &) {
        }
    }
    try {
        QCoro::Task<QString> restoring = PlanActions::perform(PlanScripts::setBody(keptKey, step.prior));
        co_await std::move(restoring);
    } catch (const std::exception &) {
    }
    // The first cause is what the step reports; errors met while putting back are dropped so that
    // they don't hide it.
    if (mismatch)
        throw *mismatch;
    std::rethrow_exception(failure);
}

// Replaces from with a single entry, which moveBack and putBack take as the old container, so it
// has to be recorded before the container is overwritten.
void PlanRunner::moveInIndex(PlanStep &step, const QString &container)
{
    std::optional<Item> item = model.index().item(step.item);
    if (!item)
        throw Skip{goneText};
    step.from = {item->container};
    item->container = container;
    model.index().upsert(*item);
}
