/*
 * Works out a push by comparing the items given with the ledger of sent records. The first pass
 * collects changed records and notes each name produced; the second turns ledger names not
 * produced into deletions, unless the empty-read guard holds their source.
 */
#include "CloudSync/CloudPlan.h"

#include "CloudSync/Cloud.h"
#include "CloudSync/WireItem.h"

#include <QSet>

CloudPlan CloudPlan::make(const QHash<Source, QList<Item>> &items, const CloudLedger &ledger,
                          const QSet<Source> &withheldFrom)
{
    CloudPlan plan;
    QSet<QString> produced;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (!Cloud::travels(it.key()))
            continue;
        const QString key = rawValue(it.key());
        for (const Item &item : *it) {
            const QString name = Cloud::recordName(item.id);
            // Noted before the comparison, so that an unchanged item also counts as present and
            // isn't deleted below.
            produced.insert(name);
            const QByteArray data = WireItem::encode(item);
            const CloudLedger::Entry entry{Cloud::digest(data), item.id, key};
            // An unconfirmed digest never equals a real one, so such records go again.
            if (ledger.sent.value(name) == entry)
                continue;
            plan.saves.insert(name, Save{data, entry});
        }
    }

    // One pass for the guard's counts, rather than a count per record.
    QHash<QString, qsizetype> sentOf;
    for (const CloudLedger::Entry &entry : ledger.sent)
        ++sentOf[entry.source];
    QSet<Source> held;
    for (auto it = ledger.sent.cbegin(); it != ledger.sent.cend(); ++it) {
        if (produced.contains(it.key()))
            continue;
        const std::optional<Source> source = SourceInfo::fromRaw(it->source);
        const auto read = source ? items.constFind(*source) : items.cend();
        // All four conditions must hold. A source with one entry fewer than the guard has its
        // records deleted; at exactly the guard they are held.
        if (read != items.cend() && read->isEmpty() && !withheldFrom.contains(*source)
            && sentOf.value(it->source) >= Cloud::emptyReadGuard)
            held.insert(*source);
        else
            plan.deletes.append(it.key());
    }
    // Hash order can differ from run to run, so both lists are sorted to give equal plans for
    // equal input.
    std::sort(plan.deletes.begin(), plan.deletes.end());
    plan.held = QList<Source>(held.cbegin(), held.cend());
    std::sort(plan.held.begin(), plan.held.end(),
              [](Source a, Source b) { return rawValue(a) < rawValue(b); });
    return plan;
}
