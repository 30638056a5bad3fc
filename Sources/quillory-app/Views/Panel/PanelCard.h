#pragma once

#include <QWidget>

#include <functional>

class AppModel;
class MenuBarPanel;

// The main window's content for a run that shows only the tray panel: the panel centred on the
// window's background, on a floating card.
class PanelCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal radius = 12;

    PanelCard(AppModel &model, std::function<void()> openMain, QWidget *parent = nullptr);

    MenuBarPanel *panel() const { return content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MenuBarPanel *content;
};
