#pragma once

#include <QPointer>
#include <QWidget>

#include "Clock.h"
#include "Views/Panel/PrivatePanelModel.h"

#include <optional>

class ItemActions;
class ModelChanges;
class PageRefresh;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The tray panel's face while private items are unlocked: the header with the countdown to
// the relock, the problem of the last private mark, the private people, items and locked notes
// in a list no taller than the screens allow, "Lock now", quick hide and the footnote. The
// countdown is redrawn every second on the clock while the panel shows.
class PrivatePanel final : public QWidget {
    Q_OBJECT

public:
    // What the panel reads, the changes it follows and what opens its lines.
    struct Parts {
        PrivatePanelModel::Parts panel;
        ModelChanges &changes;
        ItemActions &actions;
    };

    explicit PrivatePanel(const Parts &parts, QWidget *parent = nullptr);
    ~PrivatePanel() override;

    QLabel *countdown() const { return left; }
    QLabel *problem() const { return problemText; }
    QScrollArea *list() const { return scroller; }
    QPushButton *lockButton() const { return lock; }
    QPushButton *hideButton() const { return hide; }
    // The list's cap for the screens there are now.
    static int listCap();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void tick();
    void fit();

    Parts parts;
    // Gone with the model, after which the panel shows what it last showed.
    QPointer<PrivacyGate> privacy;
    QLabel *left;
    QLabel *problemText;
    QScrollArea *scroller;
    QWidget *content = nullptr;
    QPushButton *lock;
    QPushButton *hide;
    PageRefresh *refresh;
    std::optional<Clock::TimerId> ticking;
    // A change came while the panel was put away: it is made again when it shows.
    bool stale = false;
};
