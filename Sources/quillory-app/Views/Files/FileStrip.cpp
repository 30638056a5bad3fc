/*
 * Lays out a row of file tiles and connects them to the preview panel. A tile holds an index, not
 * a file: it reads the strip's list again when it paints, is clicked or opens its menu, so the
 * list must be replaced before the tiles are built or refreshed. One picture store serves the
 * whole row and signals when a load ends, upon which the tiles repaint. The strip hands itself to
 * the preview panel as owner and forgets its file when the panel releases it.
 */
#include "Views/Files/FileStrip.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/FileThumb.h"
#include "Views/Parts/FileThumbStore.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/PlainTip.h"
#include "Views/QuickLook/QuickLookPanel.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

QFont nameFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(FileStrip::nameSize);
    return font;
}

// One file: its tile and, below it, its name cut in the middle to the tile's width.
class FileTile final : public QAbstractButton {
public:
    FileTile(FileStrip &strip, int index, FileThumbStore &pictures)
        : QAbstractButton(strip.widget()), strip(strip), index(index), pictures(pictures)
    {
        FocusRing::reach(*this);
        setCursor(Qt::PointingHandCursor);
        // Read by the name drawn under the tile.
        setText(strip.files()[index].name);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(nameFont(font()));
        const double side = strip.side();
        return QSizeF(side, side + FileStrip::nameGap + metrics.height()).toSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Attached &file = strip.files()[index];
        const double side = strip.side();
        QPainter painter(this);
        if (!isEnabled())
            painter.setOpacity(0.5);
        // While a load runs the store returns an empty picture; its signal later brings the tile
        // back here for the real one.
        FileThumb::paint(painter, QRectF(0, 0, side, side), file, pictures.picture(file, side, devicePixelRatioF()), palette());
        FocusRing::paint(painter, *this, QRectF(0, 0, side, side), FileThumb::Look{}.radius);
        // The member call needs this->, since the local of the same name is already in scope in
        // its own initialiser.
        const QFont font = nameFont(this->font());
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(Color::secondary(palette()));
        painter.drawText(QRectF(0, side + FileStrip::nameGap, side, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(file.name, Qt::ElideMiddle, side));
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        const QList<MenuEntry> entries = strip.menu(index);
        // A file without a path has no entries, and an empty menu must not pop up.
        if (entries.isEmpty())
            return;
        QMenu menu(this);
        MenuEntry::fill(menu, entries);
        menu.exec(event->globalPos());
    }

private:
    FileStrip &strip;
    int index;
    FileThumbStore &pictures;
};

} // namespace

FileStrip::FileStrip(QList<Attached> files, double side, QWidget *parent)
    : QScrollArea(parent), tileSide(side), pictures(new FileThumbStore(this)), row(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    // Hidden, the bar still holds the row's range and position, which wheelEvent drives.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(spacing));
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(row);
    // The signal names no file, so the whole row repaints; pictures already loaded come straight
    // from the store.
    connect(pictures, &FileThumbStore::changed, this, [this] {
        for (QAbstractButton *tile : std::as_const(tiles))
            tile->update();
    });
    setFiles(files);
}

// Tiles are made anew only when the count changes or there are none. Three files replaced by three
// others keep their buttons, which then read the new entries by index; a fourth file rebuilds the
// row. The counts are compared before the list is overwritten, and the list is overwritten before
// build(), because a new tile reads it in its constructor.
void FileStrip::setFiles(const QList<Attached> &files)
{
    const bool sameCount = files.size() == shown.size();
    shown = files;
    if (!sameCount || tiles.isEmpty())
        build();
    for (int i = 0; i < tiles.size(); ++i) {
        const Attached &file = shown[i];
        // A file without a path greys its tile, which then takes no clicks.
        tiles[i]->setEnabled(file.path.has_value());
        tiles[i]->setToolTip(plainTip(tip(file)));
        tiles[i]->update();
    }
}

void FileStrip::build()
{
    // Deleting a tile also takes it out of the row's layout, so the new ones start from the left
    // again.
    qDeleteAll(tiles);
    tiles.clear();
    for (int i = 0; i < shown.size(); ++i) {
        auto *tile = new FileTile(*this, i, *pictures);
        // The index is captured, not the file: after setFiles a click previews whatever now stands
        // at this position.
        connect(tile, &QAbstractButton::clicked, this, [this, i] {
            if (const std::optional<QUrl> url = shown[i].url())
                setLooking(url);
        });
        row->layout()->addWidget(tile);
        tiles.append(tile);
    }
    // The scroll area is told not to resize the row, so the row has to be fitted to its tiles
    // here.
    row->adjustSize();
    // The tiles share one side and one font, so the first gives the height of them all; an empty
    // strip folds to 0.
    const int height = tiles.isEmpty() ? 0 : tiles.first()->sizeHint().height();
    setFixedHeight(height);
}

void FileStrip::wheelEvent(QWheelEvent *event)
{
    // A wheel that turns only up and down moves the row sideways. Where the row cannot move
    // that way the event goes on to the view around the strip, which scrolls instead.
    const QPoint angle = event->angleDelta();
    // A turn of (0, 120) goes to the hidden bar; (30, 120) has a sideways part and takes the base
    // class's path.
    if (angle.x() == 0 && angle.y() != 0) {
        QCoreApplication::sendEvent(horizontalScrollBar(), event);
        return;
    }
    QScrollArea::wheelEvent(event);
}

QString FileStrip::tip(const Attached &file)
{
    return file.path ? file.name : file.name + QStringLiteral(" isn't downloaded on this Mac yet");
}

QList<QUrl> FileStrip::lookSet() const
{
    // Positions here can differ from tile positions: with the second of three files missing, the
    // third tile's file is second in this set. The preview is therefore given an address to start
    // on, not an index.
    QList<QUrl> urls;
    for (const Attached &file : shown)
        if (const std::optional<QUrl> url = file.url())
            urls << *url;
    return urls;
}

void FileStrip::setLooking(const std::optional<QUrl> &url)
{
    lookingAt = url;
    if (!url) {
        // Asking first keeps a close from making the panel just to close it.
        if (QuickLookPanel::exists())
            QuickLookPanel::shared().closeFor(this);
        return;
    }
    // The panel is made by the first preview, not by every strip.
    QuickLookPanel &panel = QuickLookPanel::shared();
    // Connected once per strip, else each preview would add another connection. The signal also
    // comes for other owners, whose release must not clear this strip's file.
    if (!listening) {
        connect(&panel, &QuickLookPanel::released, this, [this](QObject *owner) {
            if (owner == this)
                lookingAt.reset();
        });
        listening = true;
    }
    panel.preview(lookSet(), *url, this);
}

QAbstractButton *FileStrip::tile(int index) const
{
    return index >= 0 && index < tiles.size() ? tiles[index] : nullptr;
}

QList<MenuEntry> FileStrip::menu(int index)
{
    if (index < 0 || index >= shown.size() || !shown[index].path)
        return {};
    // Path and address are copied into the entries, so an open menu keeps acting on the file it
    // was made for even if the list is replaced meanwhile.
    const QString path = *shown[index].path;
    const std::optional<QUrl> url = shown[index].url();
    return {
        MenuEntry::item(QStringLiteral("Quick Look"), [this, url] { setLooking(url); }),
        // Both act on the machine even in a demo run; a file that runs code is only shown.
        MenuEntry::item(QStringLiteral("Open"),
                        [path] {
                            Workspace &workspace = Workspace::current();
                            if (LinuxWorkspace::runsCode(path))
                                workspace.reveal(path);
                            else
                                workspace.openFile(path);
                        }),
        MenuEntry::item(QStringLiteral("Show in Finder"), [path] { Workspace::current().reveal(path); }),
    };
}
