#pragma once

#include <QStyledItemDelegate>

class SidebarView;

// Paints the sidebar's section captions and rows: the symbol, icon or initial, the label
// stepped in by depth, the badge, a folder's chevron, a lit drop target and the new project line.
class SidebarDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit SidebarDelegate(SidebarView &sidebar);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    SidebarView &sidebar;
};
