#pragma once

#include "Date.h"
#include "Views/Panel/MenuBarPanel.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class TaskQueue;

// The tray item's panel window: a frameless tool window 340 px wide and as high as its
// content, placed next to the item, where it keeps its edge as its height changes. It lives as long as the run, so what is typed in its add
// box survives closing it. It closes on Escape and when it loses the focus, except while a
// dialog of its own (the password prompt of an unlock) is up. Alt held as it becomes active
// unlocks private items.
class TrayPanel final : public QWidget {
    Q_OBJECT

public:
    // The keyboard modifiers held now.
    using Modifiers = std::function<Qt::KeyboardModifiers()>;

    // A click on the item within this long of the panel closing for losing the focus is the
    // click that closed it.
    static constexpr double reopenQuiet = 0.4;

    // The panel's content is made of `parts`; the Alt unlock runs on `tasks`. openMain opens
    // "main" and brings the application forward; `modifiers` reads the keys held (the
    // keyboard's own by default).
    TrayPanel(const MenuBarPanel::Parts &parts, TaskQueue &tasks, std::function<void()> openMain, Modifiers modifiers = {});
    ~TrayPanel() override;

    MenuBarPanel *content() const { return panel; }
    // Shows the panel at the anchor, or closes it when it shows. Without an anchor the window
    // system places it.
    void toggle(const std::optional<QRect> &anchor);
    void open(const std::optional<QRect> &anchor);
    // Whether a dialog of the panel's own is up.
    bool holdsDialog() const;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();

    PrivacyGate &privacy;
    TaskQueue &tasks;
    MenuBarPanel *panel;
    Modifiers modifiers;
    std::optional<QRect> anchor;
    std::optional<Date> closedByFocus;
};
