#pragma once

#include "ContactStore.h"
#include "EventStore.h"
#include "ForeignDB.h"
#include "LinkedAccounts.h"

#include <optional>

// Works out which internet accounts feed the user's sources, without network access and
// without writing anything: from the system's accounts database when it can be read and
// yields something, else from the accounts behind the calendar and contacts stores.
namespace AccountScan {

LinkedAccounts read(EventStore *store);
// The database's answer; none, with the reason in miss, when it cannot give one.
std::optional<LinkedAccounts> fromSystem(QString &miss);
LinkedAccounts fromApps(EventStore *store);

// Data-class names (lower case) to the sources they stand for.
const QHash<QString, Source> &dataclass();

std::optional<Provider> provider(const QString &type);
std::optional<Provider> provider(const EventStore::Source &source);
std::optional<Provider> provider(const ContactStore::Container &container);

// A data class's name: a text as it is, or the data-class name inside an archived property
// list; none for anything else.
std::optional<QString> dataclassName(const std::optional<ForeignDB::Value> &value);

// Where the accounts database lies.
QString databasePath();

// How far up the parent links a root is looked for.
inline constexpr int rootSteps = 8;

}
