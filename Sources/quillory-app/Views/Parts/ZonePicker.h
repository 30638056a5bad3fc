#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class DisplayTime;
class ModelChanges;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The popup of the display-zone button: the zone in force, a search for a city, the way back to
// the machine's own time, the recent zones, and a note that the calendars are not touched.
// What it lists comes from ZoneList; choosing a row sets the model's zone and closes.
class ZonePicker : public QWidget {
    Q_OBJECT
public:
    // `close` is the button's: it puts the picker away.
    ZonePicker(DisplayTime &time, ModelChanges &changes, std::function<void()> close, QWidget *parent = nullptr);

    // The zones that can be found.
    static const QStringList &all();

    // The clickable rows shown now, top to bottom.
    QList<QAbstractButton *> rows() const { return shownRows; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void choose(const QString &id);
    // Return: the first match, when there is one.
    void chooseFirst();

    QPointer<DisplayTime> time;
    std::function<void()> close;
    QLabel *city;
    QLabel *line;
    QLineEdit *field;
    QVBoxLayout *list;
    QList<QAbstractButton *> shownRows;
};
