#pragma once

#include "Model/Item.h"
#include "Views/Parts/ItemMenu.h"
#include "Views/Parts/MeasuredLayout.h"

#include <QAbstractButton>

#include <optional>


// The newest Books highlight under the Read later card's rows: the Books icon, the quotation in
// italic serif on at most two lines, and its book and author. A click, or Return or Space once
// Tab reached it, shows it in Books; it has the item's menu and drags out as the item.
class HighlightBlock final : public QAbstractButton, public Measured {
    Q_OBJECT

public:
    HighlightBlock(const ItemMenu::Parts &menu, Item highlight, QWidget *parent = nullptr);

    const Item &item() const { return shown; }
    // The quotation's lines at a block width.
    static QStringList quoteLines(const Item &highlight, qreal width);
    // The block's height at a width.
    static qreal heightAt(const Item &highlight, qreal width);

    QSizeF measure(std::optional<qreal> width, std::optional<qreal> height) const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ItemMenu::Parts menu;
    Item shown;
    std::optional<QPoint> pressedAt;
};
