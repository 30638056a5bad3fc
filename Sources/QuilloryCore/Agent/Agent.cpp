/*
 * Supplies the fixed texts and small lookups of the agent link. writable() and writes() describe
 * the same four apps from two sides, the app set and the tool names, so a tool that adds to
 * another app needs a change in both. outsideName() marks a name that equals a reserved one, and
 * deleteNoteScript() holds a script that gets its note at run time.
 */
#include "Agent.h"

#include "Index/QuilloryPaths.h"
#include "Model/Author.h"

const QString Agent::instructions = QStringLiteral(
    "Quillory holds the user's Apple apps in one place on their Mac: Calendar, Reminders, Contacts, Notes, Mail, "
    "Messages, Safari saves, documents and more. Start with search or agenda, then get_item for the full text. The "
    "user chooses per app whether you may read or also add. You can add reminders, events, notes and text files; you "
    "can never delete or change what exists. Projects group items from any app without moving them. Cleanups "
    "(stickies or text files into Notes, notes gathered into a folder, finished reminders archived, duplicate notes "
    "merged) are drafted as plans: the user reviews each one and taps Run, and you can't run a plan yourself.");

QSet<Source> Agent::writable()
{
    static const QSet<Source> apps{Source::calendar, Source::reminders, Source::notes, Source::textedit};
    return apps;
}

QStringList Agent::protocolVersions()
{
    return {QStringLiteral("2024-11-05"), QStringLiteral("2025-03-26"), QStringLiteral("2025-06-18"),
            QStringLiteral("2025-11-25")};
}

QString Agent::socketPath(bool demo)
{
    // "/agent-demo.sock" takes 16 bytes, which leaves the support folder's path at most 87 of the
    // 103 in longestSocketPath.
    return QuilloryPaths::support() + (demo ? QStringLiteral("/agent-demo.sock") : QStringLiteral("/agent.sock"));
}

std::optional<Source> Agent::writes(const QString &tool)
{
    if (tool == QLatin1String("add_reminder"))
        return Source::reminders;
    if (tool == QLatin1String("add_event"))
        return Source::calendar;
    if (tool == QLatin1String("add_note"))
        return Source::notes;
    if (tool == QLatin1String("add_text_file"))
        return Source::textedit;
    return std::nullopt;
}

QString Agent::outsideName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Agent");
    // The log and the Settings page show these names for the user's own entries.
    static const QStringList reserved{QStringLiteral("Ask"), QStringLiteral("Siri and Shortcuts"), Author::you};
    // Only the comparison uses the simplified form, so extra spaces don't hide a match, while the
    // result keeps the name's own spacing: "siri  and  shortcuts" comes back as it was with "
    // (agent)" added.
    const QString plain = name.simplified();
    for (const QString &own : reserved) {
        if (plain.compare(own, Qt::CaseInsensitive) == 0)
            return name + QStringLiteral(" (agent)");
    }
    return name;
}

const QString &Agent::deleteNoteScript()
{
    // The id arrives through argv and not as part of the script text, so quotes in an id can't
    // alter the script.
    static const QString script =
        QStringLiteral("on run argv\ntell application \"Notes\" to delete note id (item 1 of argv)\nend run");
    return script;
}
