#include "Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <atomic>

namespace {

std::atomic<Pasteboard *> installed{nullptr};

} // namespace

Pasteboard &Pasteboard::current()
{
    if (Pasteboard *pasteboard = installed.load())
        return *pasteboard;
    static ClipboardPasteboard desktop;
    return desktop;
}

void Pasteboard::install(Pasteboard *pasteboard)
{
    installed.store(pasteboard);
}

ScopedPasteboard::ScopedPasteboard(Pasteboard &pasteboard) : previous(installed.load())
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
