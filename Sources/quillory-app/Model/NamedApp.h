#pragma once

#include <QList>
#include <QString>

#include <optional>

// An app that is no source, as Quillory names and draws it: its name, and its mark, a symbol on
// a rounded square of its colour, in dark ink when darkInk, else in white.
struct NamedApp {
    QString bundleID;
    QString name;
    QString symbol;
    QString hex;
    bool darkInk = false;

    bool operator==(const NamedApp &) const = default;
};

namespace NamedApps {

// The platform's apps that are no source: the open-only apps and Calculator.
const QList<NamedApp> &platform();
// The entry of the bundle identifier in `apps`; none when it has none.
std::optional<NamedApp> find(const QList<NamedApp> &apps, const QString &bundleID);
// The name of an app known by nothing but its bundle identifier: the identifier's last
// component, "-" and "_" read as blanks, its first letter capital ("org.example.my-tool" gives
// "My tool"); the whole identifier when that leaves nothing.
QString readable(const QString &bundleID);

} // namespace NamedApps
