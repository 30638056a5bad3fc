/*
 * Works out what the Stream page shows from the connected sources, the stored items and the page's
 * own chip and pick. shown() is the entry point: it settles the narrowing first, reads the items
 * under it, then builds chips, runs and the detail item. The narrowing decides much of the rest,
 * as stacks and the due card appear only in the All view.
 */
#include "Views/Stream/StreamPage.h"

#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "Model/Stacks.h"

StreamPage::StreamPage(Parts parts) : parts(std::move(parts)) {}

QString StreamPage::title()
{
    return QStringLiteral("Stream");
}

QString StreamPage::subtitle()
{
    return QStringLiteral("Everything you wrote, newest first");
}

StreamPage::Shown StreamPage::shown() const
{
    Shown shown;
    const std::optional<Source> narrow = only();
    shown.items = parts.items.stream(narrow);
    const QList<Source> sources = chipSources();
    // With a single app there is nothing to narrow, so no chips are made; two apps give three
    // chips, All included.
    if (sources.size() >= 2) {
        shown.chips.append(Chip{QStringLiteral("All"), std::nullopt, !narrow});
        for (Source source : sources)
            shown.chips.append(Chip{appName(source), source, narrow == source});
    }
    shown.lead = lead();
    shown.runs = StreamRun::make(entries(shown.items), shown.lead);
    shown.detail = detail(shown.items);
    // The first note needs every source off, so with Reminders alone connected an empty page says
    // that nothing is written yet.
    if (shown.items.isEmpty())
        shown.empty = parts.sources.enabled().isEmpty() ? QStringLiteral("Connect Notes, Stickies or your documents and what you write shows up here.")
                                                 : QStringLiteral("Nothing written yet.");
    return shown;
}

std::optional<Source> StreamPage::only() const
{
    return narrowing(chipSources());
}

QList<Source> StreamPage::chipSources() const
{
    const QSet<Source> on = parts.sources.enabled();
    QList<Source> sources;
    // Walks the stream order, since a QSet has none of its own.
    for (Source source : SourceInfo::stream()) {
        if (source != Source::reminders && on.contains(source))
            sources.append(source);
    }
    return sources;
}

bool StreamPage::lead() const
{
    return !only() && parts.sources.enabled().contains(Source::reminders);
}

QList<StreamEntry> StreamPage::entries(const QList<Item> &items) const
{
    // Grouped into stacks only when no app is chosen; in a narrowed view each item becomes an
    // entry of its own.
    if (!only())
        return Stacks::group(items, parts.time.zone(), parts.openStacks(), Stacks::least);
    QList<StreamEntry> entries;
    entries.reserve(items.size());
    for (const Item &item : items)
        entries.append(StreamEntry::item(item));
    return entries;
}

std::optional<Item> StreamPage::detail(const QList<Item> &items) const
{
    const std::optional<QString> &pick = picked();
    if (!pick)
        return std::nullopt;
    for (const Item &item : items) {
        if (item.id == *pick)
            return item;
    }
    // A pick the chip hides is read by id; it still has to pass the private marks, so an item
    // made private while its pane is open leaves the pane.
    const std::optional<Item> stored = parts.items.item(*pick);
    if (!stored)
        return std::nullopt;
    const QList<Item> seen = parts.privacy.visible({*stored});
    if (seen.isEmpty())
        return std::nullopt;
    return seen.first();
}
