#include "Checks/FirstRunCheck.h"

#include "Checks/CheckRun.h"
#include "Checks/WindowFinder.h"
#include "Defaults.h"
#include "FileWrite.h"
#include "Index/IndexKey.h"
#include "Index/QuilloryPaths.h"
#include "Keychain.h"
#include "Model/AppModel.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "Model/PhoneSync.h"
#include "Model/SourceStatus.h"
#include "StoreFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString line = QStringLiteral("first-run: ");
const QString refused = QStringLiteral("first-run: REFUSED: the folder must be a scratch folder under /private, /tmp or /var");
const QString canaryKey = QStringLiteral("firstrun.canary");
const QString picture = QStringLiteral("first-run.png");
const QStringList roots{QStringLiteral("/private/"), QStringLiteral("/tmp/"), QStringLiteral("/var/")};

bool isActive = false;
std::optional<QString> checkFolder;
Defaults *checkStore = nullptr;

// An absolute, clean path with the symbolic links of its longest existing part resolved, so that
// a link under a scratch root cannot lead the check anywhere else. None when that part cannot be
// resolved (a dangling or looping link, no permission).
std::optional<QString> resolved(const QString &path)
{
    QString existing = path;
    QStringList rest;
    struct stat info {};
    while (::lstat(QFile::encodeName(existing).constData(), &info) != 0) {
        if (errno != ENOENT || existing == QLatin1String("/"))
            return std::nullopt;
        rest.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    char *real = ::realpath(QFile::encodeName(existing).constData(), nullptr);
    if (!real)
        return std::nullopt;
    QString result = QFile::decodeName(real);
    std::free(real);
    for (const QString &part : rest)
        result += (result.endsWith(u'/') ? QString() : QStringLiteral("/")) + part;
    return result;
}

bool within(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

void clean()
{
    const qint32 status = IndexKey::removeCheckItem();
    // The settings go in any case.
    QFile::remove(checkStore->path());
    QString word;
    if (status == Keychain::success)
        word = QStringLiteral("removed");
    else if (status == Keychain::itemNotFound)
        word = QStringLiteral("none");
    else
        word = QStringLiteral("error ") + QString::number(status);
    CheckOutput::line(line + QStringLiteral("cleaned (Keychain item ") + word + u')');
    CheckEnd::request(status == Keychain::success || status == Keychain::itemNotFound ? 0 : 1);
}

// The window's line; the window is kept from the pointer and sent to the back first, and its
// picture is saved in the check folder after. A picture that cannot be made is left out.
QString windowLine(QWidget *window)
{
    if (!window)
        return line + QStringLiteral("NO WINDOW");
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->lower();
    const QString text = line + QStringLiteral("window \"") + window->windowTitle() + QStringLiteral("\" ") +
        QString::number(window->width()) + u'x' + QString::number(window->height());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (window->grab().save(&buffer, "PNG"))
        FileWrite::replace(QDir(*checkFolder).filePath(picture), bytes);
    return text;
}

} // namespace

bool FirstRunCheck::active()
{
    return isActive;
}

std::optional<QString> FirstRunCheck::folder()
{
    return checkFolder;
}

std::optional<QString> FirstRunCheck::scratchFolder(const QString &argument, const QString &realSupport)
{
    const std::optional<QString> path = resolved(QDir::cleanPath(QDir::current().absoluteFilePath(argument)));
    if (!path)
        return std::nullopt;
    // "/tmp" itself is no folder under it.
    if (std::none_of(roots.cbegin(), roots.cend(), [&](const QString &root) { return path->size() > root.size() && path->startsWith(root); }))
        return std::nullopt;
    struct stat info {};
    if (::stat(QFile::encodeName(*path).constData(), &info) == 0 && (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()))
        return std::nullopt;
    const QString real = resolved(QDir::cleanPath(realSupport)).value_or(QDir::cleanPath(realSupport));
    if (within(*path + QStringLiteral("/Application Support/Quillory"), real))
        return std::nullopt;
    return path;
}

void FirstRunCheck::beginIfAsked(const QStringList &arguments)
{
    if (isActive)
        return;
    const qsizetype at = arguments.indexOf(QStringLiteral("--first-run-check"));
    if (at < 0 || at + 1 >= arguments.size())
        return;
    const std::optional<QString> scratch = scratchFolder(arguments[at + 1], QuilloryPaths::support());
    if (!scratch) {
        // Nothing has been pointed anywhere or written yet.
        CheckOutput::line(refused);
        CheckEnd::request(2);
        return;
    }
    isActive = true;
    checkFolder = scratch;
    // Kept for the whole process: every settings reader uses it from here on.
    checkStore = new Defaults(Defaults::domainPath(domain));
    QuilloryPaths::setOverride(*scratch);
    // The stand-ins of the system's contacts, calendars and photos are made on first use: a
    // new account's empty ones, in the scratch folder, not the user's.
    StoreFile::setFolder(*scratch + QStringLiteral("/quillory-platform"));
    IndexKey::setService(IndexKey::checkService);
    Defaults::setStandard(checkStore);
    if (arguments.contains(QStringLiteral("--clean")))
        clean();
}

QCoro::Task<> FirstRunCheck::report(AppModel &model)
{
    if (!isActive || !checkFolder)
        co_return;
    co_await CheckRun::settle(2000);
    QStringList lines;
    const bool swapped = checkStore && &Defaults::standard() == checkStore;
    lines.append(line + QStringLiteral("settings in ") + domain + QStringLiteral(" (standard swapped: ") +
                 QLatin1String(swapped ? "true" : "false") + u')');
    Defaults::standard().set(canaryKey, QStringLiteral("1"));
    lines.append(line + QStringLiteral("arch ") + QSysInfo::currentCpuArchitecture());
    const QStringList languages = QLocale::system().uiLanguages();
    lines.append(line + QStringLiteral("language ") + languages.value(0, QStringLiteral("?")) + QStringLiteral(", locale ") +
                 QLocale::system().name());
    WindowFinder::follow();
    lines.append(windowLine(WindowFinder::main()));
    lines.append(line + QStringLiteral("sources on ") + QString::number(model.sources().enabled().size()));
    lines.append(line + QStringLiteral("sync ") + QLatin1String(model.phoneSync().syncOn() ? "ON" : "held") +
                 QStringLiteral(" (never opened in a check)"));
    const QString index = QuilloryPaths::support() + QStringLiteral("/index.db");
    lines.append(line + QStringLiteral("index ") + QLatin1String(QFileInfo::exists(index) ? "made" : "MISSING") + QStringLiteral(" at ") + index);
    bool keyMade = false;
    try {
        keyMade = IndexKey::read().has_value();
    } catch (const std::exception &) {
        // A keyring that cannot answer shows as a missing key.
    }
    lines.append(line + QStringLiteral("index key ") + QLatin1String(keyMade ? "made" : "MISSING") + QStringLiteral(" in Keychain item \"") +
                 IndexKey::service() + u'"');
    CheckRun run(*CheckStyle::named(QStringLiteral("firstRunCheck")));
    for (const QString &text : lines)
        run.info(text);
    // "first-run: done", then status 0.
    co_await run.end();
}
