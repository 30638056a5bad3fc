/*
 * Keeps the texts of all boards in one process-wide table keyed by board name, so NamedBoard
 * objects of equal name share one text.
 */
#include "NamedBoard.h"

#include <QHash>

#include <mutex>

namespace {

std::mutex boardsLock;

// Call it only with boardsLock held, since the table has no locking of its own.
QHash<QString, QString> &boards()
{
    static QHash<QString, QString> texts;
    return texts;
}

} // namespace

void NamedBoard::clear()
{
    std::lock_guard guard(boardsLock);
    boards().remove(boardName);
}

void NamedBoard::setText(const QString &text)
{
    std::lock_guard guard(boardsLock);
    boards().insert(boardName, text);
}

std::optional<QString> NamedBoard::text() const
{
    std::lock_guard guard(boardsLock);
    const auto found = boards().constFind(boardName);
    if (found == boards().constEnd())
        return std::nullopt;
    return *found;
}
