#pragma once

#include "Views/Parts/AdaptiveColumns.h"

#include <QLayout>
#include <QList>

// A grid whose columns adapt to the width it is given: as many columns of at least `minimum`
// as fit with `spacing` between them, each as wide as the room allows up to `maximum`, laid out
// from the leading edge. Rows take the height of their tallest item at the column width, so
// the layout has a height for every width.
class AdaptiveGrid final : public QLayout {
    Q_OBJECT

public:
    AdaptiveGrid(int minimum, int maximum, int spacing, int rowSpacing, QWidget *parent = nullptr);
    ~AdaptiveGrid() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` when `apply`; answers the height they take.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items;
    int minimum;
    int maximum;
    int columnSpacing;
    int rowSpacing;
};
