#pragma once

#include "Access.h"
#include "Model/Item.h"
#include "Model/Source.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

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
