#pragma once

#include "Date.h"

#include <QObject>
#include <QPointer>

class AppModel;
class QWidget;

// Makes any widget a drop target for one day: a reminder of this app's lists dropped on it is
// given a free hour on that day. It takes a drag only when the drag offers an item of ours and
// the model can block the item the drag started from; while such a drag hovers, the widget is
// lit by an accent outline along its edges, faded in and out over 0.12 s. The pages give their
// targets a margin of 6 (`margin`), so that the outline stands that far outside the content.
class DayDrop final : public QObject {
    Q_OBJECT

public:
    // Installs the target on the widget, which owns it.
    static DayDrop *install(QWidget &widget, AppModel &model, Date day);

    bool lit() const { return isLit; }
    Date day() const { return shownDay; }
    static constexpr int margin = 6;

    // How long the outline fades; tests set 0.
    static double &fade();

signals:
    void litChanged(bool lit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DayDrop(QWidget &widget, AppModel &model, Date day);
    void setLit(bool lit);

    QPointer<AppModel> model;
    Date shownDay;
    bool isLit = false;
    QWidget *outline;
};
