#pragma once

#include <QList>
#include <QWidget>

// Holds the header's chip rows from the most named to the least and shows the first that fits
// its width, else the last. It asks for the width of the last, so that what stands beside it
// gives way to that one whole before it is cut.
class ChipRow final : public QWidget {
    Q_OBJECT

public:
    explicit ChipRow(QWidget *parent = nullptr);

    // Takes the candidate rows, most named first.
    void setCandidates(const QList<QWidget *> &rows);
    // The candidate shown: 0 for the first.
    int shown() const { return current; }
    QWidget *shownRow() const { return candidates.value(current); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void choose();

    QList<QWidget *> candidates;
    int current = 0;
};
