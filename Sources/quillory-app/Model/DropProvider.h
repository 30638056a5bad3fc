#pragma once

#include "Model/Dropped.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// One thing of a drag, read only after the drop. Each load answers through its completion, at
// once or later and from any thread, with what it read or none when reading failed.
class DropProvider {
public:
    template <class T>
    using Done = std::function<void(std::optional<T>)>;

    // The application's own item drag type: its data is the item id as UTF-8 text.
    static const QString itemType;
    // Any address, a file's included.
    static const QString urlType;

    virtual ~DropProvider();

    virtual bool conformsTo(const QString &type) const = 0;
    virtual bool canLoadText() const = 0;
    virtual void loadData(const QString &type, Done<QByteArray> done) = 0;
    virtual void loadURL(Done<QUrl> done) = 0;
    virtual void loadText(Done<QString> done) = 0;
};

// The longest a load is waited for; one that has not answered by then reads as none.
inline constexpr double dropLoadLimit = 10;

// Reads the provider by its best type: the item id, else the address, else the text. None when
// it holds none of them or reading fails; never throws. Answers on the main thread.
QCoro::Task<std::optional<Dropped>> loadDropped(std::shared_ptr<DropProvider> provider);
// Reads the provider's text alone. None when it has none or reading fails; never throws. Answers
// on the main thread.
QCoro::Task<std::optional<QString>> loadDroppedText(std::shared_ptr<DropProvider> provider);
