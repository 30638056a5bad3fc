#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// A named pasteboard of this process: the way to hand a text to a service (see ShareServices)
// without putting it on the desktop clipboard, which every program of the session can read.
// A board keeps its text until it is cleared or set again; all boards are gone with the process.
class NamedBoard {
public:
    NamedBoard() = default;
    // The board of that name; a name never used before is an empty board.
    static NamedBoard withName(const QString &name) { return NamedBoard(name); }

    const QString &name() const { return boardName; }
    void clear();
    void setText(const QString &text);
    // None while the board holds no text.
    std::optional<QString> text() const;

    bool operator==(const NamedBoard &) const = default;

private:
    explicit NamedBoard(QString name) : boardName(std::move(name)) {}
    QString boardName;
};

Q_DECLARE_METATYPE(NamedBoard)
