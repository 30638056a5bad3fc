#pragma once

#include "Access.h"
#include "Model/Item.h"
#include "Model/Source.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The reader of one source app. Connectors are cheap values without state: make one with
// makeConnector for each question and drop it afterwards. access() is quick, never prompts and
// never fails; requestAccess() asks where the platform has a way to ask and never fails;
// fetch() reads the whole source read-only and throws ReadError (or a platform error) when it
// cannot. The connector must outlive the tasks it hands out.
class Connector {
public:
    virtual ~Connector() = default;

    Source source() const { return sourceValue; }
    virtual Access access() const = 0;
    virtual QCoro::Task<bool> requestAccess() const = 0;
    virtual QCoro::Task<QList<Item>> fetch() const = 0;

    // What identifies the state of the source's store as it is now, taken before a read: while
    // it equals the stamp kept by the last import, the store holds nothing that read did not
    // see, and the read would give the same items. None when the connector cannot tell, and
    // then the source is always read.
    virtual std::optional<QString> stamp() const { return std::nullopt; }

    // Takes one chunk of a read.
    using Take = std::function<void(QList<Item> &&chunk)>;
    static constexpr qsizetype chunkSize = 2000;
    // fetch() in chunks of at most chunkSize, in read order: each goes to `take` on a thread of
    // the read's own, never the awaiting one, as soon as it is read, so no read holds a whole
    // large source at once. Throws as fetch() does (and what `take` throws), possibly after
    // some chunks were taken. A connector that does not read in chunks itself reads with
    // fetch() and hands the list on.
    virtual QCoro::Task<> fetchChunks(Take take) const;

    // The chunks a blocking read hands to its Take, gathered into one list.
    static QList<Item> gathered(const std::function<void(const Take &)> &read);

    // Gathers items and hands them to a Take chunkSize at a time.
    class Chunks {
    public:
        explicit Chunks(Take take) : take(std::move(take)) {}
        void add(Item item);
        // Hands on what is left; once, after the last add.
        void finish();

    private:
        Take take;
        QList<Item> chunk;
    };

protected:
    explicit Connector(Source source) : sourceValue(source) {}
    Connector(const Connector &) = default;

private:
    Source sourceValue;
};

// A connector whose data is one store file behind Full Disk Access. Access is whether that file
// opens for reading (a missing file reads the same as a refused one, so never notAsked), and
// asking is looking again: the grant itself is given in the system's settings.
class DiskConnector : public Connector {
public:
    // The file that stands for the store; worked out anew on each call, it may not exist.
    virtual QString path() const = 0;
    Access access() const override;
    QCoro::Task<bool> requestAccess() const override;

protected:
    using Connector::Connector;
};
