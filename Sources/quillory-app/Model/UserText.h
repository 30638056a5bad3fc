#pragma once

#include <QString>

#include <exception>

// The sentence a banner shows for an error: a read failure's own message, a platform store's
// sentence, the index's description, else the error's general description.
QString userText(const std::exception &error);

// Whether a script's error says the user has not let the app control the other app: its text
// holds "-1743", or "not authorized" or "not allowed" in any letter case.
bool refusesAutomation(const QString &error);
