/*
 * Names the grid's blocks and cuts the rows into them in one walk, numbering card runs by the open
 * stacks already passed.
 */
#include "Model/StreamRun.h"

#include <utility>

QString StreamRun::id() const
{
    if (isOpened())
        return asOpened().id;
    return QStringLiteral("run:") + QString::number(asCards().number);
}

QList<StreamRun> StreamRun::make(const QList<StreamEntry> &entries, bool lead)
{
    QList<StreamRun> runs;
    QList<StreamEntry> current;
    int opened = 0;
    qsizetype skip = 0;
    for (const StreamEntry &entry : entries) {
        if (skip > 0) {
            --skip;
            continue;
        }
        if (entry.isStack() && entry.asStack().open) {
            // Two open stacks in a row have no run between them, so numbers can jump: the cards
            // after both are run 2.
            if (!current.isEmpty() || (opened == 0 && lead))
                runs.append(StreamRun{Cards{opened, std::exchange(current, {})}});
            const ItemStack &stack = entry.asStack().stack;
            runs.append(StreamRun{Opened{stack}});
            ++opened;
            // The rows right after an open stack must be exactly its members, as Stacks::group
            // lays them out.
            skip = stack.count();
            continue;
        }
        current.append(entry);
    }
    if (!current.isEmpty())
        runs.append(StreamRun{Cards{opened, current}});
    else if (opened == 0 && lead)
        runs.append(StreamRun{Cards{0, {}}});
    return runs;
}
