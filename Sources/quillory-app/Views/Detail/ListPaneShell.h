#pragma once

#include "Model/Item.h"
#include "Views/Detail/DetailPaneView.h"

#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QHBoxLayout;

// The body of a page that lists items and shows the picked one beside them: the page's filter
// on top, its one list below, and at the trailing edge a divider and the detail pane of the
// picked item. The page owns the filter and the list and says which item is picked; the shell
// lays them out and makes, keeps and takes down the pane, whose close button runs the page's
// `close`.
class ListPaneShell final : public QWidget {
    Q_OBJECT

public:
    // How the pane comes in when an item is first picked: at once, or faded in.
    enum class Entrance { none, fade };

    ListPaneShell(const DetailPaneView::Parts &parts, QWidget &filter, QWidget &list, std::function<void()> close, Entrance entrance, QWidget *parent = nullptr);

    // Hidden, the filter takes no room: the list starts at the top.
    void setFilterShown(bool shown);
    bool filterShown() const;
    // The pane of the item: made when none shows, else given the item again, so a reply being
    // typed in it stays; none takes the pane and the divider away.
    void setPane(const std::optional<Item> &item);
    // Null while no item is picked.
    DetailPaneView *pane() const { return detail; }

private:
    const DetailPaneView::Parts parts;
    std::function<void()> close;
    Entrance entrance;
    QHBoxLayout *row;
    QWidget *filterBox;
    QFrame *divider;
    DetailPaneView *detail = nullptr;
};
