#pragma once

#include "Views/Panel/MenuBarPanelModel.h"

#include <QAbstractButton>

// One row of the tray panel's lists: the lead in a narrow column, the app's icon, the title and
// the trail, on a rounded fill while the pointer is over it and ringed while Tab has brought the
// keyboard to it. It stands 6 px in from each side of the panel and the whole width, its margins
// included, takes the click.
class PanelLine final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int sideMargin = 6;

    explicit PanelLine(const MenuBarPanelModel::Line &line, QWidget *parent = nullptr);

    const MenuBarPanelModel::Line &line() const { return shown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    MenuBarPanelModel::Line shown;
    bool hover = false;
};
