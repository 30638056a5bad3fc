#pragma once

#include <QString>

#include <optional>

// A heading painted as a row of a list, above the group it names.
struct HeadingRow {
    enum class Style : quint8 {
        // The section head of an app: its icon, its name and a count.
        app,
        // A group's name at 15 semibold and its count at 13, after a dot for a reminders list.
        group,
        // A day's word at 15 semibold and its date at 13, on one baseline.
        day,
        // The small grey caption.
        caption,
        // Days with nothing on them: their names at 13 medium in the secondary colour, then the
        // detail at 12.5 in the tertiary colour, on one baseline, 2 clear above and below.
        empty,
    };

    Style style = Style::group;
    QString label;
    // The app's icon (app style).
    std::optional<QString> bundleID;
    std::optional<qint64> count;
    // The group style's dot, in the list's colour, else in the secondary colour.
    bool dot = false;
    std::optional<QString> color;
    // The day style's date; the empty style's note.
    QString detail;
    // The app style's symbol, after the icon.
    std::optional<QString> symbol;

    bool operator==(const HeadingRow &) const = default;
};
