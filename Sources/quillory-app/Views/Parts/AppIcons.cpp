#include "Views/Parts/AppIcons.h"

#include "Model/BrindleLink.h"
#include "Model/NamedApp.h"
#include "Model/RunningModel.h"
#include "Views/Parts/BrindleIcon.h"
#include "Views/Parts/Mark.h"
#include "Workspace.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPixmap>
#include <QPixmapCache>

namespace {

// Holds found icons only, built on first use; entries are not removed here.
QHash<QString, QIcon> &cache()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

// The document types shown for the Office apps, which are read without being installed.
const QHash<QString, QString> &officeTypes()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("com.microsoft.Word"), QStringLiteral("org.openxmlformats.wordprocessingml.document")},
        {QStringLiteral("com.microsoft.Excel"), QStringLiteral("org.openxmlformats.spreadsheetml.sheet")},
        {QStringLiteral("com.microsoft.Powerpoint"), QStringLiteral("org.openxmlformats.presentationml.presentation")},
    };
    return table;
}

// An app's mark as its icon, drawn at whatever size is asked for.
class MarkEngine final : public QIconEngine {
public:
    explicit MarkEngine(Mark::Look look) : look(std::move(look)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        Mark::paint(*painter, QRectF(rect), look, QGuiApplication::palette());
    }

    // Kept once drawn, by size and palette: rows ask for their marks on every paint.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The palette's cache key is part of the name, so a switch between light and dark draws a
        // new mark instead of reusing the old colours. Mode and state are left out because paint
        // ignores them.
        const QString key = QStringLiteral("quillory.mark:%1:%2:%3:%4x%5:%6")
                                .arg(look.symbol, look.hex)
                                .arg(look.darkInk)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(QGuiApplication::palette().cacheKey());
        QPixmap result;
        if (QPixmapCache::find(key, &result))
            return result;
        result = QPixmap(size);
        // A new pixmap's contents are undefined, so it is cleared before the mark is drawn over
        // it.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, result.rect(), mode, state);
        painter.end();
        QPixmapCache::insert(key, result);
        return result;
    }

    // QIcon calls this when a shared icon has to detach; the caller owns the copy.
    QIconEngine *clone() const override { return new MarkEngine(look); }
    QString key() const override { return QStringLiteral("QuilloryApp.Mark"); }

private:
    Mark::Look look;
};

// Empty for an app that is not the platform's own, which sends name and icon on to their next
// choice.
std::optional<Source> platformSource(const QString &bundleID)
{
    if (!LinuxWorkspace::isPlatformApp(bundleID))
        return std::nullopt;
    return SourceInfo::of(bundleID);
}

} // namespace

bool AppIcons::isInstalled(const QString &bundleID)
{
    // The running model knows the machine a demo run stands for.
    if (const std::optional<bool> installed = RunningModel::isInstalled(bundleID))
        return *installed;
    // Reached only when the running model has no answer. Its "false" is an answer too, since the
    // test above is for presence, not for the value.
    return Workspace::current().isInstalled(bundleID);
}

std::optional<QString> AppIcons::name(const QString &bundleID)
{
    if (!isInstalled(bundleID))
        return std::nullopt;
    std::optional<QString> shown;
    // The order is the rule: the workspace is asked last, so a platform or demo app keeps its own
    // name even if the desktop has an entry for it.
    if (const std::optional<Source> source = platformSource(bundleID))
        shown = appName(*source);
    else if (const std::optional<NamedApp> platform = NamedApps::find(NamedApps::platform(), bundleID))
        shown = platform->name;
    else if (bundleID == BrindleLink::macID())
        shown = BrindleLink::name();
    else if (const std::optional<NamedApp> outside = RunningModel::outsideApp(bundleID))
        shown = outside->name;
    else
        shown = Workspace::current().displayName(bundleID);
    // "Notes.app" becomes "Notes". This runs before the blank check, so a bare ".app" ends up
    // empty and falls back to the readable identifier.
    if (shown && shown->endsWith(QLatin1String(".app")))
        shown->chop(4);
    if (!shown || shown->trimmed().isEmpty())
        shown = NamedApps::readable(bundleID);
    return shown;
}

QIcon AppIcons::icon(const QString &bundleID)
{
    // Looked up before the installed check, so an app removed during the run keeps the icon it
    // had.
    const auto cached = cache().constFind(bundleID);
    if (cached != cache().constEnd())
        return *cached;
    QIcon found;
    if (isInstalled(bundleID)) {
        // The QIcon takes ownership of the engine. Such an icon is not null, so a platform app's
        // mark is cached like any found icon.
        if (const std::optional<Source> source = platformSource(bundleID))
            found = QIcon(new MarkEngine(Mark::of(*source)));
        else
            found = Workspace::current().icon(bundleID);
    } else if (const auto type = officeTypes().constFind(bundleID); type != officeTypes().constEnd()) {
        found = Workspace::current().documentIcon(*type);
    }
    if (!found.isNull()) {
        cache().insert(bundleID, found);
        return found;
    }
    // What stands in is asked again next time, so that an app installed later shows its own.
    if (bundleID == BrindleLink::macID() && BrindleIcon::carried()) {
        static const QIcon carried(QPixmap::fromImage(*BrindleIcon::carried()));
        return carried;
    }
    // Left out of the cache on purpose of the lookup above: a cached mark would hide the real icon
    // for the rest of the run.
    return QIcon(new MarkEngine(Mark::of(bundleID)));
}
