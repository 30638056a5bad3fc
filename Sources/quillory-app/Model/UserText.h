#pragma once

#include <QString>

#include <exception>

// The sentence a banner shows for an error: a read failure's own message, a platform store's
// sentence, the index's description, else the error's general description.
QString userText(const std::exception &error);
