// A model run for benchmarks: readers that hand over their items at once, and the wait until
// every connected source has been read.
#pragma once

#include "Connectors/Connector.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Model/AppModel.h"
#include "Model/SourceStatus.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace Bench {

// A reader: granted, and its read hands over the items at once.
class ReadyConnector final : public Connector {
public:
    ReadyConnector(Source source, QList<Item> items) : Connector(source), items(std::move(items)) {}
    Access access() const override { return Access::granted; }
    QCoro::Task<bool> requestAccess() const override { co_return true; }
    QCoro::Task<QList<Item>> fetch() const override { co_return items; }

private:
    QList<Item> items;
};

// Serves the event loop until nothing is being read and every connected source has been read;
// no when that has not happened within `limit`.
inline bool landed(AppModel &model, std::chrono::milliseconds limit)
{
    const auto done = [&] {
        if (!model.sources().busy().isEmpty())
            return false;
        const AppModel::SourceSet &enabled = model.sources().enabled();
        return !enabled.isEmpty()
            && std::all_of(enabled.cbegin(), enabled.cend(), [&](Source source) { return model.sources().lastImport().contains(source); });
    };
    const QDeadlineTimer deadline(limit);
    // An import that ends may start another at once (Contacts reads Messages again), so a
    // moment of quiet is checked again once the loop has returned.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QObject::connect(&model.sources(), &SourceStatus::busyChanged, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer::singleShot(int(deadline.remainingTime()), &loop, &QEventLoop::quit);
        loop.exec();
    }
    // After an import the substring table is built on the writer thread, sharing the index
    // with every read; it is brought up to date here, so what follows is measured on a settled
    // index, as in a running app a few seconds after an import.
    model.index().indexSubstrings();
    return true;
}

// What a model needs to open the encrypted index at `path` with `key` and to read `notes` from
// Notes at launch (every other source reads nothing); `defaults`, `path` and `notes` must outlive
// the model.
inline AppModel::Environment notesRun(Defaults &defaults, const QString &support, const QString &path, const QByteArray &key,
                                      const QList<Item> &notes)
{
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = support;
    environment.openIndex = [&path, key](const QString &, bool) { return IndexOpener::Opened{std::make_unique<Index>(path, key), std::nullopt}; };
    environment.makeConnector = [&notes](Source source, EventStore *) {
        return std::make_unique<ReadyConnector>(source, source == Source::notes ? notes : QList<Item>());
    };
    return environment;
}

// Writes each source's items into a new encrypted index at `path` and connects those sources.
inline void writeIndex(const QString &path, const QByteArray &key, const QHash<Source, QList<Item>> &items)
{
    Index index(path, key);
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        index.replace(it.key(), it.value());
        index.setEnabled(it.key(), true);
    }
}

// What a model needs to open the encrypted index at `path` with `key` and to read each source's
// `items` at launch (a source without any reads nothing); `defaults`, `path` and `items` must
// outlive the model.
inline AppModel::Environment itemsRun(Defaults &defaults, const QString &support, const QString &path, const QByteArray &key,
                                      const QHash<Source, QList<Item>> &items)
{
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = support;
    environment.openIndex = [&path, key](const QString &, bool) { return IndexOpener::Opened{std::make_unique<Index>(path, key), std::nullopt}; };
    environment.makeConnector = [&items](Source source, EventStore *) { return std::make_unique<ReadyConnector>(source, items.value(source)); };
    return environment;
}

} // namespace Bench
