/*
 * Holds one optional line of text, announces it when it changes, and clears it through the clock
 * after a fixed delay.
 */
#include "Views/Projects/FlashLine.h"

#include "Clock.h"

void FlashLine::show(const QString &text)
{
    if (text.isEmpty())
        return;
    set(text);
    Clock::current().after(seconds, this, [this] { set(std::nullopt); });
}

void FlashLine::set(std::optional<QString> text)
{
    if (text == shown)
        return;
    shown = std::move(text);
    emit changed();
}

#include "moc_FlashLine.cpp"
