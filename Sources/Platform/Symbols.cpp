#include "Symbols.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <memory>
#include <mutex>

// Our own pictures live in this library's resources, which a static library must register.
static void registerOwnPictures()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(symbols); });
}

namespace {

// The Adwaita theme's own folder, not the desktop's theme: the same pictures everywhere.
constexpr QLatin1StringView adwaita("/usr/share/icons/Adwaita/scalable/");
constexpr QLatin1StringView own(":/quillory/symbols/");

// A symbol name and where its picture is: a path below the Adwaita folder ("folder/name",
// "-symbolic.svg" left off), or, with a leading ":", one of our own pictures.
struct Row {
    const char *name;
    const char *picture;
};

constexpr Row table[] = {
    // The sources' marks.
    {"calendar", "mimetypes/x-office-calendar"},
    {"checklist", "actions/view-list-bullet"},
    {"person.crop.circle", "status/avatar-default"},
    {"note.text", "legacy/accessories-text-editor"},
    {"square.on.square", "actions/edit-copy"},
    {"doc.text", "mimetypes/text-x-generic"},
    {"doc.richtext", "mimetypes/x-office-document"},
    {"tablecells", "mimetypes/x-office-spreadsheet"},
    {"play.rectangle", "mimetypes/x-office-presentation"},
    {"doc.viewfinder", "actions/document-print-preview"},
    {"safari", "legacy/web-browser"},
    {"message.fill", "actions/chat-message-new"},
    {"envelope.fill", "status/mail-unread"},
    {"phone.fill", "actions/call-start"},
    {"phone.arrow.up.right.fill", "status/call-outgoing"},
    {"phone.arrow.down.left.fill", "status/call-incoming"},
    {"photo.on.rectangle", "mimetypes/image-x-generic"},
    {"book.fill", "legacy/accessories-dictionary"},
    {"waveform", "devices/audio-input-microphone"},
    {"dot.radiowaves.left.and.right", "status/network-wireless-hotspot"},
    {"scribble", "actions/document-edit"},
    {"icloud.fill", "status/weather-overcast"},
    {"tag.fill", ":tag.fill"},
    {"globe", ":globe"},
    {"doc.text.fill", "mimetypes/x-office-document"},
    {"tablecells.fill", "mimetypes/x-office-spreadsheet"},
    {"rectangle.on.rectangle.angled", "mimetypes/x-office-presentation"},
    {"externaldrive.fill", "devices/drive-harddisk"},
    {"cloud.fill", "status/weather-overcast"},
    {"shippingbox.fill", "mimetypes/package-x-generic"},
    // The rest of the interface.
    {"app.fill", ":app.fill"},
    {"sun.max", "status/weather-clear"},
    {"eye.slash", "actions/view-conceal"},
    {"chevron.left", "ui/pan-start"},
    {"plus.forwardslash.minus", ":plus.forwardslash.minus"},
    {"hexagon", ":hexagon"},
    {"circle.hexagongrid", ":circle.hexagongrid"},
    {"list.bullet.clipboard", ":list.bullet.clipboard"},
    // The sidebar's pages, folders and rows, and the problem bar.
    {"square.grid.2x2", "actions/view-grid"},
    {"sunrise", "status/daytime-sunrise"},
    {"text.justify.left", "actions/format-justify-left"},
    {"person.2", "legacy/system-users"},
    {"bookmark", "places/user-bookmarks"},
    {"tray", "actions/mail-send-receive"},
    {"switch.2", "categories/preferences-other"},
    {"gearshape", "emblems/emblem-system"},
    {"plus", "actions/list-add"},
    {"folder", "places/folder"},
    {"folder.badge.plus", "actions/folder-new"},
    {"chevron.right", "ui/pan-end"},
    {"lock", "status/changes-prevent"},
    {"rectangle.stack", "actions/view-paged"},
    {"exclamationmark.circle", "status/dialog-warning"},
    {"arrow.up.right", "actions/send-to"},
    // The add line's route row.
    {"sparkles", "actions/star-new"},
    {"checkmark.circle.fill", "emblems/emblem-ok"},
    {"chevron.up.chevron.down", ":chevron.up.chevron.down"},
    // The add lines and the Ask conversation.
    {"xmark", "ui/window-close"},
    {"plus.circle.fill", ":plus.circle.fill"},
    {"stop.circle.fill", ":stop.circle.fill"},
    {"bubble.left.fill", ":bubble.left.fill"},
    // The Connections page and the reply box.
    {"iphone", "devices/phone"},
    {"iphone.slash", "devices/computer"},
    {"lock.open", "status/changes-allow"},
    // The tray panel.
    {"lock.open.fill", "status/changes-allow"},
    {"power", "actions/system-shutdown"},
    {"arrow.right", "actions/go-next"},
    {"xmark.circle.fill", "ui/window-close"},
    {"paperplane", "actions/mail-send"},
    {"clock", "status/appointment-soon"},
    {"exclamationmark.triangle.fill", "status/dialog-warning"},
    {"arrow.up.circle.fill", "actions/go-up"},
    {"ellipsis.circle.fill", "actions/view-more"},
    // The day pages, their rows and the time-block line.
    {"map", "actions/mark-location"},
    {"calendar.badge.checkmark", "actions/appointment-new"},
    {"clock.arrow.circlepath", "actions/document-open-recent"},
    // The plans' warnings, outcomes and steps.
    {"xmark.circle", "status/dialog-error"},
    {"minus.circle", "actions/list-remove"},
    {"arrow.uturn.backward", "actions/edit-undo"},
    {"arrow.uturn.backward.circle", "actions/edit-undo"},
    // The file tiles, the mail reply buttons and the tags row.
    {"play.fill", "actions/media-playback-start"},
    {"doc", "mimetypes/text-x-generic"},
    {"arrow.down.circle", "actions/go-down"},
    {"arrowshape.turn.up.left", "actions/mail-reply-sender"},
    {"arrowshape.turn.up.left.2", "actions/mail-reply-all"},
    {"tag", ":tag.fill"},
    // The add-to-project sheet.
    {"magnifyingglass", "actions/edit-find"},
    {"checkmark", "actions/object-select"},
    // The project page: its toolbar, its empty panel and its suggestions.
    {"square.and.arrow.down", "actions/document-save"},
    {"ellipsis.circle", "actions/view-more-horizontal"},
    {"arrow.down.doc", "actions/document-open"},
    {"contextualmenu.and.cursorarrow", "actions/open-menu"},
    {"text.magnifyingglass", "actions/edit-find-replace"},
    // The browser cover.
    {"sidebar.left", "actions/sidebar-show"},
    {"text.page", "mimetypes/text-x-generic"},
    {"arrow.clockwise", "actions/view-refresh"},
    // The Stream's stacks and the item detail pane.
    {"chevron.down", "ui/pan-down"},
    {"chevron.up", "ui/pan-up"},
    {"link", "actions/insert-link"},
    {"mappin.and.ellipse", "actions/find-location"},
    // Arranging Home.
    {"hand.draw", "ui/list-drag-handle"},
    {"minus.circle.fill", ":minus.circle.fill"},
    // The photo tiles.
    {"photo", "mimetypes/image-x-generic"},
    {"heart.fill", "emblems/emblem-favorite"},
    // The Settings page.
    {"line.3.horizontal", "actions/open-menu"},
    {"pause.circle.fill", "actions/media-playback-pause"},
    // The alarms card.
    {"alarm", "status/alarm"},
    // The marks of the platform's apps that are no source, and of the demo machine's other apps.
    {"chart.line.uptrend.xyaxis", ":chart.line.uptrend.xyaxis"},
    {"newspaper.fill", "mimetypes/application-rss+xml"},
    {"book.closed.fill", "legacy/accessories-dictionary"},
    {"cloud.sun.fill", "status/weather-few-clouds"},
    {"house.fill", "places/user-home"},
    {"number", ":number"},
    {"pencil.tip", "mimetypes/x-office-drawing"},
    {"video.fill", "devices/camera-video"},
    {"music.note", "emblems/emblem-music"},
};

const QHash<QString, QString> &pictures()
{
    static const QHash<QString, QString> byName = [] {
        QHash<QString, QString> result;
        for (const Row &row : table) {
            const QLatin1StringView picture(row.picture);
            result.insert(QLatin1StringView(row.name),
                          picture.startsWith(QLatin1Char(':')) ? own + picture.sliced(1) + QLatin1StringView(".svg")
                                                                : adwaita + picture + QLatin1StringView("-symbolic.svg"));
        }
        return result;
    }();
    return byName;
}

// The parsed pictures by path, each read and parsed once for the life of the process, however
// many sizes and inks it is drawn in. A renderer is no thread-safe object: the one lock guards
// the table and every drawing with a kept renderer, so `image` stays callable from any thread.
std::mutex parsedLock;

QSvgRenderer *parsed(const QString &path)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> byPath;
    if (const auto kept = byPath.constFind(path); kept != byPath.constEnd())
        return kept->get();
    registerOwnPictures();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto renderer = std::make_shared<QSvgRenderer>(file.readAll());
    if (!renderer->isValid())
        return nullptr;
    return byPath.insert(path, std::move(renderer))->get();
}

// Draws the symbol in the icon's size; a disabled icon is the same symbol, fainter.
class SymbolEngine final : public QIconEngine {
public:
    SymbolEngine(QString name, QColor ink) : name(std::move(name)), ink(std::move(ink)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        const int side = std::min(rect.width(), rect.height());
        const QPixmap picture = pixmapFor(side, mode, state, ratio);
        painter->drawPixmap(QRectF(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side, side),
                            picture, QRectF(picture.rect()));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmapFor(std::min(size.width(), size.height()), mode, state, 1);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The size asked for is in device pixels here.
        return pixmapFor(qRound(std::min(size.width(), size.height()) / scale), mode, state, scale);
    }

    QIconEngine *clone() const override { return new SymbolEngine(name, ink); }
    QString key() const override { return QStringLiteral("QuilloryPlatform.Symbols"); }
    bool isNull() override { return !Symbols::has(name); }

private:
    QPixmap pixmapFor(int side, QIcon::Mode mode, QIcon::State, qreal ratio) const
    {
        QColor color = ink;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4f);
        return Symbols::pixmap(name, side, color, ratio);
    }

    QString name;
    QColor ink;
};

} // namespace

bool Symbols::has(const QString &name)
{
    return pictures().contains(name);
}

QStringList Symbols::names()
{
    QStringList result;
    for (const Row &row : table)
        result << QLatin1StringView(row.name);
    return result;
}

QImage Symbols::image(const QString &name, int pixelSize, const QColor &ink, qreal devicePixelRatio)
{
    const auto found = pictures().constFind(name);
    if (found == pictures().constEnd() || pixelSize <= 0 || devicePixelRatio <= 0)
        return {};
    const std::lock_guard held(parsedLock);
    QSvgRenderer *const renderer = parsed(*found);
    if (!renderer)
        return {};

    const int side = qRound(pixelSize * devicePixelRatio);
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QSizeF fitted = renderer->viewBoxF().size();
    if (fitted.isEmpty())
        fitted = QSizeF(renderer->defaultSize());
    fitted.scale(side, side, Qt::KeepAspectRatio);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(&painter, QRectF((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted.width(), fitted.height()));
    // The theme draws in its own dark grey, with fainter parts for shading: keep the coverage,
    // take the colour from the ink.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), ink);
    painter.end();
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QPixmap Symbols::pixmap(const QString &name, int pixelSize, const QColor &ink, qreal devicePixelRatio)
{
    if (!has(name))
        return {};
    const QString key = QStringLiteral("symbol:%1:%2:%3:%4").arg(name).arg(pixelSize).arg(devicePixelRatio).arg(ink.rgba64().toArgb32(), 0, 16);
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;
    const QImage picture = image(name, pixelSize, ink, devicePixelRatio);
    if (picture.isNull())
        return {};
    result = QPixmap::fromImage(picture);
    QPixmapCache::insert(key, result);
    return result;
}

QIcon Symbols::icon(const QString &name, const QColor &ink)
{
    if (!has(name))
        return {};
    return QIcon(new SymbolEngine(name, ink));
}

void Symbols::prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const QString &path : pictures()) {
            const std::lock_guard held(parsedLock);
            parsed(path);
        }
    });
}
