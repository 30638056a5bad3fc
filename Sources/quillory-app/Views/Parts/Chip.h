#pragma once

#include "Views/Parts/MenuEntry.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

// An app chip: a borderless capsule button with the app's icon, an optional title and an
// optional trailing symbol; the capsule lights up under the pointer. A click runs the action; a
// secondary click shows the menu the caller gives, built when it opens. Tab reaches it and rings
// it; one without a title is named by its app.
class Chip final : public QAbstractButton {
    Q_OBJECT

public:
    Chip(std::optional<QString> title, QString bundleID, std::optional<QString> trailing, std::function<void()> action,
         QWidget *parent = nullptr);

    const std::optional<QString> &title() const { return label; }
    const QString &bundleID() const { return bundle; }
    bool hover() const { return hovered; }
    // The context menu's entries, read each time it opens; none gives no menu.
    void setMenu(std::function<QList<MenuEntry>()> entries) { menu = std::move(entries); }
    QList<MenuEntry> menuEntries() const { return menu ? menu() : QList<MenuEntry>(); }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QFont titleFont() const;

    std::optional<QString> label;
    QString bundle;
    std::optional<QString> trailing;
    std::function<QList<MenuEntry>()> menu;
    bool hovered = false;
};
