#pragma once

#include "Views/Panel/MenuBarPanel.h"

#include <QWidget>

#include <functional>

// The main window's content for a run that shows only the tray panel: the panel centred on the
// window's background, on a floating card.
class PanelCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal radius = 12;

    PanelCard(const MenuBarPanel::Parts &parts, std::function<void()> openMain, QWidget *parent = nullptr);

    MenuBarPanel *panel() const { return content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MenuBarPanel *content;
};
