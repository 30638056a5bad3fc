#pragma once

#include "Date.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class RowListView;
class TimeBlocks;
class QWidget;

// Makes a widget, or stretches of a row list, drop targets for a day: a reminder of this app's
// lists dropped on one is given a free hour on that day. A target takes a drag only when the
// drag offers an item of ours and the time blocks can take the item the drag started from; while such
// a drag hovers over it, the target is lit by an accent outline along its edges, faded in and out
// over 0.12 s. The outline stands `margin` outside a target's content, which keeps its place: it
// is drawn past a widget target's edges and around a list's stretch.
class DayDrop final : public QObject {
    Q_OBJECT

public:
    // A day's stretch of a row list: its rows from `first` to `last`.
    struct Zone {
        int first = 0;
        int last = 0;
        Date day;
        bool operator==(const Zone &) const = default;
    };

    // Installs the target on the widget, which owns it.
    static DayDrop *install(QWidget &widget, TimeBlocks &blocks, Date day);
    // Installs targets for the zones on the list, which owns them; a drag over any other row
    // lights nothing and drops nothing.
    static DayDrop *install(RowListView &list, TimeBlocks &blocks);
    ~DayDrop() override;
    void setZones(QList<Zone> zones);

    bool lit() const { return isLit; }
    // The day of the target that is lit, or was lit last.
    Date day() const { return shownDay; }
    static constexpr int margin = 6;

    // How long the outline fades; tests set 0.
    static double &fade();

signals:
    void litChanged(bool lit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A target under a point: its day, and where its outline goes on the surface.
    struct Spot {
        Date day;
        QRect outline;
    };

    DayDrop(QWidget &surface, TimeBlocks &blocks, std::function<std::optional<Spot>(const QPoint &)> spotAt);
    void setLit(bool lit);
    // Puts the outline on the surface's rectangle.
    void place(const QRect &shape);
    // Lights the target under the point, if any, for a drag that passed validation.
    bool hover(const QPoint &at);

    QPointer<TimeBlocks> blocks;
    std::function<std::optional<Spot>(const QPoint &)> spotAt;
    QList<Zone> zones;
    Date shownDay;
    // The drag over the surface offers an item the time blocks can take.
    bool taking = false;
    bool isLit = false;
    QWidget &surface;
    QPointer<QWidget> outline;
};
