/*
 * Maps each quick-add destination to its stored key, source, display name and bundle identifier by
 * switching over the enum. Reading a key back compares it with rawValue() of each entry in
 * allCases(), so the key texts exist in one place only.
 */
#include "Model/Dest.h"

#include "Model/JournalShare.h"

QString rawValue(Dest dest)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a new case. The return after the switch is reached only by a value outside the enum.
    switch (dest) {
    case Dest::reminders: return QStringLiteral("reminders");
    case Dest::calendar: return QStringLiteral("calendar");
    case Dest::notes: return QStringLiteral("notes");
    case Dest::sticky: return QStringLiteral("sticky");
    case Dest::readingList: return QStringLiteral("readingList");
    case Dest::board: return QStringLiteral("board");
    case Dest::journal: return QStringLiteral("journal");
    }
    return QString();
}

std::optional<Dest> DestInfo::fromRaw(const QString &text)
{
    for (const Dest dest : allCases()) {
        if (rawValue(dest) == text)
            return dest;
    }
    return std::nullopt;
}

const QList<Dest> &DestInfo::allCases()
{
    // fromRaw() searches this list, so a destination missing here could be written as a key but
    // not read back.
    static const QList<Dest> cases{Dest::reminders, Dest::calendar, Dest::notes, Dest::sticky,
                                   Dest::readingList, Dest::board, Dest::journal};
    return cases;
}

std::optional<Source> DestInfo::source(Dest dest)
{
    switch (dest) {
    case Dest::reminders: return Source::reminders;
    case Dest::calendar: return Source::calendar;
    case Dest::notes: return Source::notes;
    case Dest::sticky: return Source::stickies;
    case Dest::readingList: return Source::safari;
    case Dest::board: return Source::freeform;
    case Dest::journal: return std::nullopt;
    }
    return std::nullopt;
}

QString DestInfo::name(Dest dest)
{
    switch (dest) {
    case Dest::reminders: return QStringLiteral("Reminders");
    case Dest::calendar: return QStringLiteral("Calendar");
    case Dest::notes: return QStringLiteral("Notes");
    case Dest::sticky: return QStringLiteral("Stickies");
    case Dest::readingList: return QStringLiteral("Reading List");
    case Dest::board: return QStringLiteral("Freeform");
    case Dest::journal: return QStringLiteral("Journal");
    }
    return QString();
}

QString DestInfo::bundleID(Dest dest)
{
    // Journal has no source, so it alone takes its identifier from JournalShare.
    if (const std::optional<Source> app = source(dest))
        return ::bundleID(*app);
    return QString(JournalShare::bundleID);
}
