#pragma once

#include "Views/Panel/MenuBarPanelModel.h"

#include <QAbstractButton>

class AppIconView;
class QLabel;

// One row of the tray panel's lists: the lead in a narrow column, the app's icon, the title and
// the trail, on a rounded fill while the pointer is over it. It stands 6 px in from each side of
// the panel and the whole width, its margins included, takes the click.
class PanelLine final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int sideMargin = 6;

    explicit PanelLine(const MenuBarPanelModel::Line &line, QWidget *parent = nullptr);

    const MenuBarPanelModel::Line &line() const { return shown; }
    QLabel *leadLabel() const { return lead; }
    QLabel *titleLabel() const { return title; }
    QLabel *trailLabel() const { return trail; }


protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    MenuBarPanelModel::Line shown;
    QLabel *lead;
    AppIconView *icon;
    QLabel *title;
    QLabel *trail = nullptr;
    bool hover = false;
};
