#pragma once

#include "Views/AddLine/SharedLineParts.h"
#include "Views/Ask/HomeConversation.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AddRouteView;
class CreateRow;
class ProminentButton;
class QFrame;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;

// The drop-down under the toolbar line: the route row with the Add or Ask button, then the
// conversation, or help with the "New" chips. A child of the page column, not a window, laid
// over its top trailing corner; it shows while the shared line is open off Home, coming and
// going with a short fade and rise, and keeps the line's drop-down frame up to date in the main
// window's coordinates for the closer.
class AddDrop final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 540;
    static constexpr int trailingInset = 14;
    static constexpr int topInset = 8;
    static constexpr int rise = 6;

    // Laid over `over`, the page column; `onHome` says whether the window shows Home.
    AddDrop(const SharedLineParts &parts, std::function<bool()> onHome, QWidget *over);

    // Whether it is meant to show: the line is open and the window is off Home.
    bool wanted() const;
    QWidget *help() const { return helpBox; }
    QFrame *divider() const { return line; }
    AddRouteView *routeRow() const { return route; }
    HomeConversation *conversation() const { return talk; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    // Shows or hides it as the line and the page say, with the fade when that changes.
    void follow();
    void place(int lift = 0);
    void writeRect();

    AddLine::Parts adds;
    RowParts rows;
    SourceMenu::Parts apps;
    std::function<bool()> onHome;
    // Null once the model has gone.
    QPointer<AddLine> shared;
    QVBoxLayout *column;
    QWidget *routeBox;
    AddRouteView *route;
    ProminentButton *button;
    QFrame *line;
    QWidget *helpBox;
    QLabel *helpText;
    // The help's "New" chips, once it has shown.
    CreateRow *created = nullptr;
    QPointer<HomeConversation> talk;
    // The fade under way, if any; its opacity effect is on the drop-down only while it runs.
    QPointer<QVariantAnimation> fading;
};
