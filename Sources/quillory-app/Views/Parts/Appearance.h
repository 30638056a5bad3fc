#pragma once

#include <QDBusConnection>
#include <QString>

// The look of the whole application from the setting word: "light" and "dark" keep one Fusion
// palette whatever the desktop does; any other word follows the desktop's colour scheme, read
// from the XDG desktop portal and followed as it changes (light when no portal answers).
// Main thread only; nothing is stored.
namespace Appearance {

void apply(const QString &word);
// The same, with the portal reached over this bus.
void apply(const QString &word, const QDBusConnection &session);

} // namespace Appearance
