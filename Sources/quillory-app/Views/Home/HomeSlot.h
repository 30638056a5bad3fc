#pragma once

#include "Model/HomeCardID.h"
#include "Views/Home/CardMenu.h"
#include "Views/Home/HomeCards.h"
#include "Views/Parts/MeasuredLayout.h"

#include <QPoint>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class HomeCard;
class QMimeData;

// One cell of the Home grid: its card, and around it what arranging needs. It drags at any time
// and takes another card dropped on it; while Home is customized a dashed outline takes the
// clicks over the card and a remove button sits at its top-left corner.
class HomeSlot final : public QWidget, public Measured {
    Q_OBJECT

public:
    HomeSlot(const HomeCards::Parts &cards, const CardMenu::Parts &menu, HomeCardID card, qreal width, QWidget *parent);

    // How far the remove button stands out past the card's top and left edges.
    static constexpr int overhang = 8;
    ~HomeSlot() override;

    HomeCardID id() const { return cardID; }
    bool targeted() const { return highlight; }
    QToolButton *removeButton() const { return remover; }
    HomeCard *card() const { return shown; }
    // The column width the card was last built for.
    qreal builtWidth() const { return built; }
    // How many times the card was read from the model.
    int reads() const { return readCount; }
    // Shows the card as the model reads now: in place at the same width, made anew at another.
    void refresh(qreal width);
    // Shows or hides, over `seconds`, the outline and the remove button of customizing.
    void setCustomizing(bool on, double seconds);
    // Takes the cell off the grid: it no longer reacts, fades out over `seconds` and goes.
    void leave(double seconds);

    QSizeF measure(std::optional<qreal> width, std::optional<qreal> height) const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class Outline;
    class Highlight;

    void setTargeted(bool on);
    bool takes(const QMimeData &data) const;
    void placeRemover();

    HomeCards::Parts cardParts;
    CardMenu::Parts menuParts;
    HomeCardID cardID;
    HomeCard *shown = nullptr;
    qreal built = 0;
    int readCount = 0;
    Outline *outline;
    Highlight *lit;
    bool customizing = false;
    // Beside the cell, on the grid, so that it can stand over the card's corner.
    QPointer<QToolButton> remover;
    bool highlight = false;
    std::optional<QPoint> pressed;
};
