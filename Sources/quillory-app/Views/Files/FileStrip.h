#pragma once

#include "Model/Attached.h"
#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>

#include <optional>

class FileThumbStore;
class QAbstractButton;

// A scrolling row of an item's files, each a tile with its name below. A click shows the file in
// the preview panel, which steps through the item's files that are on this machine; the menu
// of a tile previews, opens or reveals its file. A file that is not on this machine is shown
// but can't be opened.
class FileStrip final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr double spacing = 8;
    static constexpr double nameGap = 4;
    static constexpr double nameSize = 10.5;

    FileStrip(QList<Attached> files, double side, QWidget *parent = nullptr);

    const QList<Attached> &files() const { return shown; }
    // Another list: tiles are kept by position, with the pictures they have loaded.
    void setFiles(const QList<Attached> &files);
    double side() const { return tileSide; }

    // The file the preview shows for this strip; none while it shows none.
    const std::optional<QUrl> &looking() const { return lookingAt; }
    // Opens the preview on the file, or closes this strip's preview with none.
    void setLooking(const std::optional<QUrl> &url);
    // The addresses of the files on this machine, in list order: what the preview steps through.
    QList<QUrl> lookSet() const;

    // The tile of the file at that position, and its menu; no menu for a file without a path.
    QAbstractButton *tile(int index) const;
    QList<MenuEntry> menu(int index);
    // The tip of a tile: its name, and for a file not on this machine that it isn't downloaded.
    static QString tip(const Attached &file);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void build();

    QList<Attached> shown;
    double tileSide;
    std::optional<QUrl> lookingAt;
    bool listening = false;
    FileThumbStore *pictures;
    QWidget *row;
    QList<QAbstractButton *> tiles;
};
