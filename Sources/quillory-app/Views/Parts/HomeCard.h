#pragma once

#include "Model/Pane.h"
#include "Views/Parts/CardBody.h"
#include "Views/Parts/MeasuredLayout.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class Navigation;
class QLabel;

// The frame of every Home card: a header with the app icons, the title, an optional text
// action and an optional "All" button, the body's rows for the largest row count that fits the
// cell, and an optional footer line with an optional link, on the shared panel.
class HomeCard final : public QWidget, public Measured {
    Q_OBJECT

public:
    struct Action {
        QString label;
        std::function<void()> run;
    };
    struct Head {
        QString title;
        // The one app of a one-app card.
        std::optional<QString> bundleID;
        // The apps of a card that shows several; drawn in place of bundleID when both are given.
        QStringList icons;
        // The page "All" opens; no button when none.
        std::optional<Pane> go;
        std::optional<Action> action;
        std::optional<Action> link;
    };

    HomeCard(Navigation &navigation, Head head, std::unique_ptr<CardBody> body, QWidget *parent = nullptr);
    ~HomeCard() override;

    const Head &head() const { return top; }
    const CardBody &body() const { return *content; }
    // The icons the header draws.
    QStringList drawnIcons() const;
    // The row count shown now.
    int rows() const { return shownRows; }
    // The footer text shown now; none without one.
    std::optional<QString> footerText() const { return shownFooter; }
    // Measures and shows the content again after its body read the model anew.
    void reload();
    // Asks the body for its heights again: it read the model anew and shows it in place.
    void forgetHeights() { heights.clear(); }
    // Shows a later read of the same card: the header, the content and the footer kept where
    // they read as before, the rows that changed set in place while the card keeps its size.
    void renew(Head head, std::unique_ptr<CardBody> body);

    // The card's height for a row count at a width.
    qreal formHeight(int rows, qreal width) const;
    QSizeF measure(std::optional<qreal> width, std::optional<qreal> height) const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr qreal headerHeight = 36;
    static constexpr qreal spacing = 6;
    static constexpr qreal bottomInset = 10;
    static constexpr qreal footerHeight = 18;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeFooter(const std::optional<QString> &text);
    // The body's height for a row count at a width. A layout asks the same ones many times
    // over, so each is kept until the body reads anew or the fonts change.
    qreal contentHeight(int rows, qreal width) const;
    qreal stackHeight(int rows, qreal width) const;
    bool hasFooter(int rows) const;
    // The count for a stack height: the largest that fits, else the lower bound.
    int fitting(qreal room, qreal width) const;
    void showRows(int rows);
    void place();

    QPointer<Navigation> navigation;
    Head top;
    std::unique_ptr<CardBody> content;
    mutable QHash<std::pair<int, qreal>, qreal> heights;
    QWidget *header;
    QWidget *shownContent = nullptr;
    QWidget *footerRow = nullptr;
    QLabel *footerLabel = nullptr;
    int shownRows = -1;
    std::optional<QString> shownFooter;
};
