#pragma once

#include <QString>
#include <QStringList>

// The general pasteboard, where a copy leaves text for the user to paste into another program.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // The desktop's clipboard until another is installed.
    static Pasteboard &current();
    // Null puts the desktop's clipboard back. Tests use ScopedPasteboard.
    static void install(Pasteboard *pasteboard);

    // Empties the pasteboard and leaves the text on it alone, as plain text.
    virtual void setText(const QString &text) = 0;
};

// The desktop's clipboard through Qt; needs the GUI application to exist.
class ClipboardPasteboard final : public Pasteboard {
public:
    void setText(const QString &text) override;
};

// The test double: keeps every text put on it, touches no clipboard.
class RecordingPasteboard final : public Pasteboard {
public:
    QStringList texts;

    void setText(const QString &text) override;
};

// Installs a pasteboard for one scope and puts the previous one back after it.
class ScopedPasteboard {
public:
    explicit ScopedPasteboard(Pasteboard &pasteboard);
    ~ScopedPasteboard();
    ScopedPasteboard(const ScopedPasteboard &) = delete;
    ScopedPasteboard &operator=(const ScopedPasteboard &) = delete;

private:
    Pasteboard *previous;
};
