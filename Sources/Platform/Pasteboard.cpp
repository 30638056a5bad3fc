/*
 * Hands copied text to whichever pasteboard is installed: one atomic pointer, not owned, names it,
 * and null there means the desktop's clipboard.
 */
#include "Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <atomic>

namespace {

std::atomic<Pasteboard *> installedPasteboard{nullptr};

} // namespace

Pasteboard &Pasteboard::current()
{
    if (Pasteboard *pasteboard = installedPasteboard.load())
        return *pasteboard;
    // Built on the first call that finds nothing installed.
    static ClipboardPasteboard desktop;
    return desktop;
}

void Pasteboard::install(Pasteboard *pasteboard)
{
    installedPasteboard.store(pasteboard);
}

// Nested scopes must end in reverse order, since each puts back what it found.
ScopedPasteboard::ScopedPasteboard(Pasteboard &pasteboard) : previous(installedPasteboard.load())
{
    Pasteboard::install(&pasteboard);
}

ScopedPasteboard::~ScopedPasteboard()
{
    Pasteboard::install(previous);
}

void ClipboardPasteboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void RecordingPasteboard::setText(const QString &text)
{
    texts.append(text);
}
