#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of joined segments of which exactly one is chosen, as a page's filter: the segments
// share the width evenly, the chosen one filled in the accent. Choosing a segment emits its
// place; setting the segments from the page's state emits nothing.
class SegmentedPicker final : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedPicker(QWidget *parent = nullptr);

    // The labels in order and the place of the chosen one; the same ones again change nothing.
    void setSegments(const QStringList &labels, int chosen);
    QStringList labels() const { return shown; }
    int chosen() const;
    // The segment's button, for the tests and assistive tools; null past the end.
    QAbstractButton *segment(int at) const;

signals:
    void chose(int at);

private:
    QButtonGroup *group;
    QStringList shown;
};
