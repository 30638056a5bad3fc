/*
 * Reads notes by running one AppleScript over the accounts and folders in Notes and cutting its
 * output into items. fetch() runs walkScript(), stores the consent and passes the text to parse(),
 * which hands each record to record() along with a shared set of the ids already met. access()
 * asks the system only while Notes runs and otherwise relies on the flag that requestAccess() and
 * fetch() write. The order of fields in the script and the indexes in record() must change
 * together.
 */
#include "NotesConnector.h"

#include "Automation.h"
#include "Defaults.h"
#include "Text.h"
#include "Workspace.h"

#include <charconv>
#include <cmath>

// The folder test asks the store whether a folder is its trash, so it holds in every language;
// only a store that cannot say falls back to the English name. Folders are listed at every
// depth, so the test looks at the folder's parents too.
const QString &NotesConnector::walkScript()
{
    // A locked note's text is not requested, and a note whose text cannot be read keeps an empty
    // one instead of ending the walk. Seconds are the change date minus the start time, so past
    // changes are negative. clean() leaves the text item delimiters empty, which is why the run
    // handler sets character 30 just before joining the records.
    static const QString script = QStringLiteral(R"(on clean(t)
  set AppleScript's text item delimiters to {character id 30, character id 31}
  set parts to text items of t
  set AppleScript's text item delimiters to ""
  return parts as text
end clean

on gone(f)
  tell application "Notes"
    set p to f
    repeat 12 times
      if class of p is account then return false
      try
        if trash of p then return true
      on error
        if name of p is "Recently Deleted" then return true
      end try
      set p to container of p
    end repeat
  end tell
  return false
end gone

on walk(f, acc, outList, nowD, US)
  tell application "Notes"
    if my gone(f) then return outList
    set fname to my clean(name of f)
    set ids to id of notes of f
    set nms to name of notes of f
    set mds to modification date of notes of f
    set pps to password protected of notes of f
    repeat with i from 1 to count of ids
      set nid to item i of ids
      set txt to ""
      if not (item i of pps) then
        try
          set txt to plaintext of note id nid
        end try
        if (length of txt) > 1500 then set txt to text 1 thru 1500 of txt
      end if
      set secs to ((item i of mds) - nowD)
      set end of outList to (my clean(nid) & US & my clean(item i of nms) & US & fname & US & (secs as text) & US & ((item i of pps) as text) & US & my clean(txt))
    end repeat
    repeat with sub in folders of f
      set outList to my walk(sub, acc, outList, nowD, US)
    end repeat
  end tell
  return outList
end walk

on run
  set US to character id 31
  set nowD to current date
  set outList to {}
  tell application "Notes"
    repeat with acc in accounts
      repeat with f in folders of acc
        set outList to my walk(f, acc, outList, nowD, US)
      end repeat
    end repeat
  end tell
  set AppleScript's text item delimiters to (character id 30)
  return outList as text
end run)");
    return script;
}

Access NotesConnector::access() const
{
    const QString app = bundleID(source());
    if (Workspace::current().isRunning(app)) {
        const int status = Automation::permission(app, false);
        if (status == 0)
            return Access::granted;
        return status == -1744 ? Access::notAsked : Access::denied;
    }
    // With Notes closed a refusal cannot be told from a question never asked: a flag that is false
    // or absent gives notAsked, not denied.
    return Defaults::standard().boolean(QLatin1String(grantedKey)).value_or(false) ? Access::granted : Access::notAsked;
}

QCoro::Task<bool> NotesConnector::requestAccess() const
{
    const QString app = bundleID(source());
    const bool running = co_await Automation::launchHidden(app);
    // When Notes does not start, the stored flag keeps its earlier value.
    if (!running)
        co_return false;
    const bool granted = Automation::permission(app, true) == 0;
    Defaults::standard().set(QLatin1String(grantedKey), granted);
    co_return granted;
}

QCoro::Task<QList<Item>> NotesConnector::fetch() const
{
    const QString output = co_await Automation::osascript(walkScript(), {});
    // Not reached if the awaited script throws, so a failed walk leaves the flag as it was.
    Defaults::standard().set(QLatin1String(grantedKey), true);
    co_return parse(output, Date::now());
}

QList<Item> NotesConnector::parse(const QString &output, Date now)
{
    // The script descends into subfolders that the account may already have listed, so a note can
    // be printed twice; the first record wins.
    QSet<QString> seen;
    QList<Item> items;
    for (const QString &piece : output.split(QChar(recordSeparator), Qt::SkipEmptyParts)) {
        if (std::optional<Item> made = record(piece, seen, now))
            items.append(*made);
    }
    return items;
}

std::optional<Item> NotesConnector::record(const QString &text, QSet<QString> &seen, Date now)
{
    QStringList fields;
    qsizetype from = 0;
    // Only the first five separators cut; what follows is the text as a whole. Four separators
    // still make a valid record without text, while fewer are rejected below.
    while (fields.size() < 5) {
        const qsizetype at = text.indexOf(QChar(fieldSeparator), from);
        if (at < 0)
            break;
        fields.append(text.mid(from, at - from));
        from = at + 1;
    }
    fields.append(text.mid(from));
    if (fields.size() < 5)
        return std::nullopt;
    const QString &id = fields[0];
    if (seen.contains(id))
        return std::nullopt;
    seen.insert(id);

    const bool locked = fields[4] == QLatin1String("true");
    const QString body = fields.size() > 5 ? fields[5].trimmed() : QString();
    QString snippet = QStringLiteral("Locked");
    if (!locked) {
        // The first line is left out of the snippet: "Shopping", "milk", "eggs" on three lines
        // gives "milk eggs", and a note of one line gives an empty snippet.
        const qsizetype lineEnd = body.indexOf(QLatin1Char('\n'));
        const QString rest = lineEnd < 0 ? QString() : body.mid(lineEnd + 1);
        snippet = Text::prefix(rest.trimmed().replace(QLatin1Char('\n'), QLatin1Char(' ')), snippetLimit);
    }

    std::optional<Date> modified;
    const QByteArray seconds = fields[3].trimmed().toLatin1();
    double offset = 0;
    const auto [end, error] = std::from_chars(seconds.constData(), seconds.constData() + seconds.size(), offset);
    // The whole field must be one finite number. "-3600" means an hour before now, while an empty
    // field or "-3600s" leaves the date unset but keeps the note.
    if (error == std::errc() && end == seconds.constData() + seconds.size() && !seconds.isEmpty() && std::isfinite(offset))
        modified = now.adding(offset);

    return Item{
        .id = QStringLiteral("notes:") + id,
        .source = Source::notes,
        .title = fields[1].isEmpty() ? QStringLiteral("New Note") : fields[1],
        .snippet = snippet,
        .container = fields[2],
        .url = QStringLiteral("notes:") + id,
        .modified = modified,
        .body = locked ? QString() : body,
        .kind = locked ? Item::lockedKind : QStringLiteral("note"),
    };
}
