#pragma once

#include "Connector.h"

#include <memory>

// The platform's shared calendar and reminders store, kept by the app for its whole run.
class EventStore;

// A new connector for the source; only the calendar and reminders connectors keep the store.
std::unique_ptr<Connector> makeConnector(Source source, EventStore *store = nullptr);
