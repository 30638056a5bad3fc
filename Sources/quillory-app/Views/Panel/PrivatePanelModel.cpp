/*
 * Reads the gate, the sources and the items once, in the constructor, and keeps rows and texts of
 * its own, which the getters then hand out. Only the menus reach back to the model: their entries
 * carry a QPointer to the gate and do nothing once it is gone. countdown and listCap work from
 * their arguments alone and need no instance, so the panel can call them between rebuilds.
 */
#include "Views/Panel/PrivatePanelModel.h"

#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/Keys.h"
#include "Model/PrivacyGate.h"
#include "Model/QuickHide.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int noScreenCap = 440;
constexpr int panelRest = 260;

// The item's own date: today's as a time, any other day as its day word.
QString lead(const Item &item, Date now)
{
    return When::timeOrDay(item.when(), now);
}

} // namespace

PrivatePanelModel::PrivatePanelModel(const Parts &parts)
    : privacy(&parts.privacy), problemText(parts.privacy.privateProblem()), hideText(QuickHide::titleWithKey(parts.keys.map()))
{
    // Taken once, so that all the leads are judged against the same moment.
    const Date now = parts.time.now();
    for (const auto &[person, count] : parts.privacy.privatePeople())
        personRows.append({person, QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"))});
    for (const Item &item : parts.privacy.privateItems())
        itemRows.append({lead(item, now), bundleID(item.source), MenuBarPanelModel::title(item), std::nullopt, false, item});
    // With the Notes source switched off, locked notes are not even asked for.
    if (parts.sources.enabled().contains(Source::notes)) {
        const QList<Item> locked = parts.items.itemsOfKind(Source::notes, Item::lockedKind);
        // first must not be given more than the list holds: 3 notes give 3 rows, 8 notes give 5.
        for (const Item &note : locked.first(std::min<qsizetype>(locked.size(), lockedNoteLines)))
            noteRows.append({QString(), bundleID(Source::notes), MenuBarPanelModel::title(note), QStringLiteral("Open in Notes ↗"), false, note});
    }
}

QString PrivatePanelModel::title()
{
    return QStringLiteral("Private");
}

std::optional<QString> PrivatePanelModel::emptyText() const
{
    if (!personRows.isEmpty() || !itemRows.isEmpty() || !noteRows.isEmpty())
        return std::nullopt;
    return QStringLiteral("Nothing kept private yet. Right-click anything in Quillory and pick Keep private.");
}

QString PrivatePanelModel::peopleTitle()
{
    return QStringLiteral("Locked people");
}

QString PrivatePanelModel::itemsTitle()
{
    return QStringLiteral("Locked items");
}

QString PrivatePanelModel::notesTitle()
{
    return QStringLiteral("Locked inside Apple Notes");
}

QString PrivatePanelModel::lockTitle()
{
    return QStringLiteral("Lock now");
}

QString PrivatePanelModel::footnote()
{
    return QStringLiteral("Everything here is invisible everywhere else: no lock icons, no counts, not in search.");
}

QList<MenuEntry> PrivatePanelModel::personMenu(const Item &person) const
{
    QList<MenuEntry> entries;
    if (!privacy)
        return entries;
    // This entry comes first, and only when the gate has something to offer for the person; the
    // one that stops keeping them private is added either way.
    if (const std::optional<PrivacyGate::KeepTooChoice> offer = privacy->keepTooChoice(person)) {
        entries.append(MenuEntry::item(offer->label, [privacy = privacy, ids = offer->ids] {
            if (privacy)
                privacy->keepPrivateToo(ids);
        }));
    }
    const PrivacyGate::UnmarkChoice choice = privacy->unmarkChoice(person);
    // The target is settled when the menu is made, not when the entry is picked.
    entries.append(MenuEntry::item(choice.label, [privacy = privacy, person, to = choice.to] {
        if (privacy)
            privacy->setPrivate(person, false, to);
    }));
    return entries;
}

QList<MenuEntry> PrivatePanelModel::itemMenu(const Item &item) const
{
    return {MenuEntry::item(QStringLiteral("Stop keeping private"), [privacy = privacy, item] {
        if (privacy)
            privacy->setPrivate(item, false);
    })};
}

void PrivatePanelModel::lockNow(PrivacyGate &privacy)
{
    privacy.relockNow();
}

QString PrivatePanelModel::countdown(const std::optional<Date> &end, Date at)
{
    const double left = end ? end->since(at) : 0;
    // Anything under a second, a moment already past included, shows as 0:00. Otherwise the
    // fraction is dropped: 125.9 s becomes 125, shown as 2:05. Minutes do not roll over into
    // hours, so 3700 s shows as 61:40.
    const qint64 seconds = left < 1 ? 0 : qint64(std::trunc(left));
    return QStringLiteral("locks in ") + QString::number(seconds / 60) + QLatin1Char(':') +
           QString::number(seconds % 60).rightJustified(2, QLatin1Char('0'));
}

int PrivatePanelModel::listCap(const QList<int> &availableHeights)
{
    if (availableHeights.isEmpty())
        return noScreenCap;
    // The lowest screen decides: heights of 1080 and 800 give 800 - 260 = 540. A single screen of
    // 400 would give 140, which is raised to 200.
    return std::max(*std::min_element(availableHeights.cbegin(), availableHeights.cend()) - panelRest, leastCap);
}
