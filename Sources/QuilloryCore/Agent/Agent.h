#pragma once

#include "Date.h"
#include "Model/Source.h"

#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The constants of the agent link, the catalogue of the tools agents may call, and the date
// reader those tools share. Both the application and the bridge carry it.
namespace Agent {

inline const QString bundleID = QStringLiteral("com.pemvar.quillory");
inline const QString bridgeID = QStringLiteral("com.pemvar.quillory.mcp");
inline const QString serverName = QStringLiteral("quillory");
inline constexpr int writesPerHour = 20;

// The longest socket path either end of the link uses, in bytes.
inline constexpr int longestSocketPath = 103;
// Bytes of one unfinished request line at which the application drops the connection.
inline constexpr qsizetype requestLimit = 4000000;

extern const QString instructions;

// The only apps an agent may ever add to, whatever the user allows.
QSet<Source> writable();

// The MCP protocol versions accepted from a client, oldest first.
QStringList protocolVersions();

// The agent socket in the support folder ("agent-demo.sock" for the demo). Creates nothing.
QString socketPath(bool demo);

// The sixteen tools with their input schemas and hints, in listing order; built anew each call.
QJsonArray tools();
// The sixteen tools' names, taken once from the catalogue.
const QSet<QString> &toolNames();

// The app a write tool adds to; none for any other name, read tools included.
std::optional<Source> writes(const QString &tool);

struct ParsedDate {
    Date date;
    bool hasTime = false;
    bool operator==(const ParsedDate &) const = default;
};

// A date written by an agent: a day "YYYY-MM-DD" (hasTime false: the day's start in zone), an
// internet date-time with its own zone, or "YYYY-MM-DD[T ]HH:mm[:ss]" read in zone.
std::optional<ParsedDate> parseDate(const QString &text, const QTimeZone &zone);

// Deletes the note an agent added; its one run argument is the Notes id.
const QString &deleteNoteScript();

// The name an outside agent is shown and logged under: "Agent" for no name, and names that
// could pass for the user's own entries marked as an agent's.
QString outsideName(const QString &name);

} // namespace Agent
