/*
 * Turns a saved file's record into token text and back, telling the two forms apart by their first
 * character.
 */
#include "AgentServer/SavedFile.h"

QString SavedFile::rest() const
{
    return identity ? identity->text() + QLatin1Char(':') + path : path;
}

std::optional<SavedFile> SavedFile::fromRest(const QString &rest)
{
    // A full path begins with "/"; an identity never does.
    if (rest.startsWith(QLatin1Char('/')))
        return SavedFile{rest, std::nullopt};
    // The first colon ends the identity, so later colons stay in the path.
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const std::optional<FileIdentity> identity = FileIdentity::fromText(QStringView(rest).left(colon));
    const QString path = rest.mid(colon + 1);
    if (!identity || !path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return SavedFile{path, identity};
}
