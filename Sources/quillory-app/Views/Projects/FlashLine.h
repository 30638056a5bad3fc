#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The short confirmation line under the project page's search field. Each text shows for 3 s
// of the clock; a second text starts its own 3 s without stopping the first, so the first timer
// clears whatever shows when it ends.
class FlashLine final : public QObject {
    Q_OBJECT

public:
    static constexpr double seconds = 3;

    using QObject::QObject;

    const std::optional<QString> &text() const { return shown; }
    // Empty text shows nothing.
    void show(const QString &text);

signals:
    void changed();

private:
    void set(std::optional<QString> text);

    std::optional<QString> shown;
};
