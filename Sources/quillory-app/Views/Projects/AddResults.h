#pragma once

#include "Views/Projects/AddToProject.h"
#include "Views/Rows/RowListView.h"

// The rows of the add-to-project sheet: each match as an item row, with "Add" behind it, or
// "Added" once it is in the project. Painted, so only the rows in view cost anything.
class AddResults final : public RowListView {
    Q_OBJECT

public:
    explicit AddResults(const RowParts &rows, QWidget *parent = nullptr);

    void setResults(const QList<AddToProject::Row> &rows);
    const QList<AddToProject::Row> &results() const { return shown; }
    // Shows the row of that item as added.
    void markAdded(const QString &id);
    // Where a row's "Add" button is, in the viewport; empty for a row already added.
    QRect addButton(int row) const;

    QRect contentRect(const QRect &row) const override;

signals:
    void addRequested(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<AddToProject::Row> shown;
    // The row whose button the pointer went down on.
    int pressed = -1;
};
