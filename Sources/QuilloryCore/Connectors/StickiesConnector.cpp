/*
 * Reads sticky notes straight from the app's container and makes an item of each package that
 * holds text. One folder listing serves both as the access test and as the source of package
 * names, and the blocking read runs through Background when it is fetched asynchronously.
 */
#include "StickiesConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "ReadError.h"
#include "RtfText.h"

#include "Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

namespace {

// The folder's entry names in the order the file system lists them; none when it cannot be
// listed (no Full Disk Access, no such folder).
std::optional<QStringList> listing(const QString &path)
{
    if (!DiskAccess::canRead(path))
        return std::nullopt;
    DIR *dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return std::nullopt;
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    ::closedir(dir);
    // An empty folder gives an empty list, not none, so it counts as granted access with no notes.
    return names;
}

} // namespace

QString StickiesConnector::folder()
{
    return DiskAccess::lib(QStringLiteral("Containers/com.apple.Stickies/Data/Library/Stickies"));
}

Access StickiesConnector::access() const
{
    return listing(folder()) ? Access::granted : Access::denied;
}

QCoro::Task<bool> StickiesConnector::requestAccess() const
{
    // Nothing is asked of the user here; the answer is whether the folder can be listed at this
    // moment.
    co_return access() == Access::granted;
}

QCoro::Task<QList<Item>> StickiesConnector::fetch() const
{
    // The work carries its own copy of the connector, so it does not depend on this object still
    // existing once the coroutine is suspended.
    const StickiesConnector self(*this);
    auto work = [self] { return self.read(); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> StickiesConnector::read() const
{
    const std::optional<QStringList> names = listing(folder());
    if (!names)
        throw ReadError::noAccess();
    QList<Item> items;
    for (const QString &name : *names) {
        if (!name.endsWith(QLatin1String(".rtfd")))
            continue;
        // A package that gives no item is passed over, so one unreadable note does not fail the
        // whole fetch.
        if (std::optional<Item> item = note(name))
            items.append(std::move(*item));
    }
    return items;
}

std::optional<Item> StickiesConnector::note(const QString &package)
{
    const QString path = folder() + QLatin1Char('/') + package + QStringLiteral("/TXT.rtf");
    const std::unique_ptr<QFile> file = DiskAccess::openForReading(path);
    if (!file)
        return std::nullopt;
    const std::optional<QString> plain = RtfText::plainText(file->readAll());
    if (!plain)
        return std::nullopt;
    // Trimming first means that leading blank lines cannot leave the title empty.
    const QString text = plain->trimmed();
    if (text.isEmpty())
        return std::nullopt;

    // The first line becomes the title and the rest the snippet: "Milk\nEggs\nBread" gives "Milk"
    // and "Eggs Bread". A note of one line has an empty snippet.
    const qsizetype feed = text.indexOf(QLatin1Char('\n'));
    const QString first = feed < 0 ? text : text.left(feed);
    QString rest = feed < 0 ? QString() : text.mid(feed + 1);

    Item item;
    // The package name identifies the note, so editing its text leaves the id unchanged.
    item.id = QStringLiteral("stickies:") + package;
    item.source = Source::stickies;
    item.title = Text::prefix(first, titleLength);
    item.snippet = Text::prefix(rest.replace(QLatin1Char('\n'), QLatin1Char(' ')), snippetLength);
    item.container = QStringLiteral("Stickies");
    item.colorHex = QStringLiteral("#FFD60A");
    // The date is that of the text file inside the package, not of the package folder. It stays
    // unset when the file system gives no valid time.
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified().toUTC();
    if (modified.isValid())
        item.modified = Date::fromDateTime(modified);
    // The body is cut from the whole trimmed text, so it repeats the title line and keeps its line
    // feeds.
    item.body = Text::prefix(text, bodyLength);
    item.kind = QStringLiteral("sticky");
    return item;
}
