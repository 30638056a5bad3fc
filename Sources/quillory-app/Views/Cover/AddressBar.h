#pragma once

#include <QPointer>
#include <QWidget>

class AddressField;
class BrowserTabs;
class QToolButton;
class QVariantAnimation;
class WebTab;

// The centre of the browser's toolbar: a page glyph, the address field of the current tab and
// the reload or stop button, with the loading progress drawn along its lower edge.
class AddressBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 30;

    explicit AddressBar(BrowserTabs &tabs, QWidget *parent = nullptr);

    AddressField *field() const { return addressField; }
    QToolButton *reloadButton() const { return reload; }
    // Follows the current tab: its address, whether it loads and how far.
    void follow();
    // Room for a long address; the toolbar gives it less when it has less.
    QSize sizeHint() const override;
    // Whether the progress line shows, and how much of the width it takes.
    bool progressShown() const;
    double progressShare() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrowserTabs *tabs;
    AddressField *addressField;
    QToolButton *reload;
    QPointer<WebTab> followed;
    // The line moves to a new share with an easing, not at a jump.
    QVariantAnimation *sweep;
    double drawnShare = 0;
};
