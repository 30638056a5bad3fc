#pragma once

#include "Model/Item.h"
#include "Views/Detail/DetailPane.h"
#include "Views/Rows/RowParts.h"

#include <QWidget>

#include <functional>

class FileStrip;
class ItemList;
class Panel;
class QLabel;
class QVBoxLayout;
class ReplyBox;
class SectionHead;
class WriteBacks;

// The detail pane beside the Stream's and the Inbox's cards, drawn from DetailPane: the header
// with the item's app and its Open and close buttons, the title and stamp (both selectable),
// the content of the item's kind, the "Linked" rows and the projects holding the item. The page
// hands it the item again on every redraw; another item rebuilds the body, the same one only
// reads its stamp and linked rows again, so a reply being typed stays. A new state of the same
// item keeps its reply box, and its file strip while the files are the same, with the pictures
// the strip has loaded.
//
// The body's order, top to bottom: header, title block, content, the Finder tags row of a local
// file, "Linked", the projects. The file strip (tiles of 76) sits in the content between a
// chat's bubbles and its reply box (4 above it), or between a mail's text and its reply
// buttons.
class DetailPaneView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int paneWidth = 380;

    // What the pane reads and acts through: its linked rows and their menus, the item queries,
    // and the write-backs of its buttons and of a conversation's reply box.
    struct Parts {
        RowParts rows;
        ItemQueries &items;
        WriteBacks &actions;
    };

    DetailPaneView(const Parts &parts, Item item, std::function<void()> close, QWidget *parent = nullptr);

    const Item &item() const { return shown; }
    // The item as the page reads it now: the linked rows are read again, and the body is drawn
    // again when the item changed.
    void setItem(const Item &item);
    // A new day: the stamp and the linked rows' day words are worded again; nothing is read.
    // Within a day they do not change.
    void refreshTimes();

    // The reply box of a chat; none for any other item.
    ReplyBox *replyBox() const { return reply; }
    // The checks' look at one of the item's files, or none to close it: the strip's preview.
    void checkLooks(const std::optional<QUrl> &url);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void buildContent();
    FileStrip *fileStrip(QWidget *parent);
    void readLinked();
    void showLinked();

    const Parts parts;
    const DetailPane::Parts paneParts;
    Item shown;
    std::function<void()> close;
    QVBoxLayout *column;
    QLabel *stamp = nullptr;
    QWidget *contentBox = nullptr;
    QVBoxLayout *contentColumn = nullptr;
    ReplyBox *reply = nullptr;
    FileStrip *strip = nullptr;
    // The strip of the item's last state, taken up by the next build.
    FileStrip *keptStrip = nullptr;
    QWidget *linkedBox = nullptr;
    SectionHead *linkedHead = nullptr;
    ItemList *linkedRows = nullptr;
    QList<DetailPane::Linked> linked;
};
