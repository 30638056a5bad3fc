#pragma once

#include "Model/AddLine.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

// The row under an add line that says where Return sends the text, and its Goes-to menu that
// changes it: Ask, one of the seven destinations, or back to Quillory's own pick.
class AddRoute {
public:
    enum class Shape { ask, dest, flash, none };

    struct Entry {
        enum class Kind { ask, dest, pick, divider };
        Kind kind = Kind::divider;
        QString title;
        // The symbol beside the title, if any.
        QString symbol;
        std::optional<Dest> dest;
        bool operator==(const Entry &) const = default;
    };

    static const QString goesTo;
    static const QString askTitle;
    static const QString askTail;

    // `adds` plans and words the line's add and names the project's mirror.
    AddRoute(const AddLine::Parts &adds, AddLine &line, bool ai, std::optional<Project> project);

    // What the row shows, worked out with one plan of the line.
    struct Look {
        Shape shape = Shape::none;
        // The destination shape's icon (a bundle identifier) and its preview of the plan.
        QString iconBundle;
        QString preview;
        bool operator==(const Look &) const = default;
    };

    Look look() const;
    // The flash shape's text.
    QString flash() const;

    QList<Entry> menu() const;
    void choose(const Entry &entry) const;

private:
    AddLine::Parts adds;
    AddLine &line;
    bool ai;
    std::optional<Project> project;
};
