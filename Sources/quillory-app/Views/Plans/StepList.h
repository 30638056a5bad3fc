#pragma once

#include "Plans/PlanStep.h"

#include <QList>
#include <QWidget>

#include <optional>
#include <utility>

// The steps of a plan as one painted list on a panel, a row per step: its app's icon, title,
// where the item is and where it goes, why it failed or was left alone, and its outcome. New
// steps with the same ids as the ones shown repaint only the rows that changed, so a run
// advances the list one row at a time.
class StepList final : public QWidget {
    Q_OBJECT

public:
    explicit StepList(QWidget *parent = nullptr);

    void setSteps(const QList<PlanStep> &steps);
    const QList<PlanStep> &steps() const { return shown; }
    // How many times a row was painted since the list was made; for tests.
    int rowPaints() const { return painted; }
    // The rectangle of a row.
    QRect rowRect(qsizetype row) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qreal rowHeight(const PlanStep &step, int width) const;
    // Every row's height and top for the current width.
    void measure();
    void paintRow(QPainter &painter, const PlanStep &step, const QRectF &area) const;

    QList<PlanStep> shown;
    QList<int> tops;
    QList<int> heights;
    int measuredWidth = -1;
    // The last height worked out for another width: layouts ask for the same one many times.
    mutable std::optional<std::pair<int, int>> askedHeight;
    int painted = 0;
};
