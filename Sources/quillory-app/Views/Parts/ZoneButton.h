#pragma once

#include <QAbstractButton>
#include <QPointer>

class DisplayTime;
class ModelChanges;
class ZonePicker;

// The globe that shows whether times are shown in another zone than the machine's, with that
// place's city and time beside it, and opens the zone picker under itself.
class ZoneButton : public QAbstractButton {
    Q_OBJECT
public:
    ZoneButton(DisplayTime &time, ModelChanges &changes, QWidget *parent = nullptr);

    bool isOpen() const { return picker() != nullptr; }
    // The picker while it is open.
    ZonePicker *picker() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle();
    void closePicker();
    void refresh();

    QPointer<DisplayTime> time;
    QPointer<ModelChanges> changes;
    QPointer<ZonePicker> openPicker;
};
