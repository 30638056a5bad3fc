/*
 * Words an error by its concrete type, falling back to what(), and recognises by its text a script
 * error that means control was refused.
 */
#include "Model/UserText.h"

#include "Connectors/ReadError.h"
#include "Index/IndexError.h"
#include "StoreFile.h"

QString userText(const std::exception &error)
{
    // Only the failed kind shows its own message; the other kinds are worded by
    // localizedDescription.
    if (const auto *read = dynamic_cast<const ReadError *>(&error))
        return read->kind() == ReadError::Kind::failed ? read->message() : read->localizedDescription();
    if (const auto *store = dynamic_cast<const StoreError *>(&error))
        return store->message();
    if (const auto *index = dynamic_cast<const IndexError *>(&error))
        return index->description();
    return QString::fromUtf8(error.what());
}

bool refusesAutomation(const QString &error)
{
    const QString lowered = error.toLower();
    return lowered.contains(QLatin1String("-1743")) || lowered.contains(QLatin1String("not authorized")) ||
           lowered.contains(QLatin1String("not allowed"));
}
