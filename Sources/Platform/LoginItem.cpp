/*
 * Connects the process to one login item, by default the autostart entry of the logged-in user.
 * LoginItem::current returns the installed item, or a single shared AutostartItem when none is
 * installed. Turning that item on writes a desktop entry and turning it off deletes the file, so
 * the file itself is the stored state. ScopedLoginItem swaps in another item for its lifetime.
 */
#include "LoginItem.h"

#include "DesktopEntry.h"
#include "FileWrite.h"
#include "Updater/InstallRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

namespace {

// Not owned: install only stores the pointer, so the item must stay alive while it is installed.
std::atomic<LoginItem *> installedLoginItem{nullptr};

LoginItem &machine()
{
    static AutostartItem item;
    return item;
}

} // namespace

LoginItem &LoginItem::current()
{
    LoginItem *item = installedLoginItem.load();
    return item ? *item : machine();
}

void LoginItem::install(LoginItem *item)
{
    installedLoginItem.store(item);
}

AutostartItem::AutostartItem(QString folder, QString program) : folder(std::move(folder)), program(std::move(program)) {}

QString AutostartItem::path() const
{
    const QString in = folder.isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart")
                           : folder;
    return in + QStringLiteral("/com.pemvar.quillory.desktop");
}

QString AutostartItem::runningProgram()
{
    const QString own = QCoreApplication::applicationFilePath();
    if (const std::optional<InstallRoot> &root = InstallRoot::running())
        return root->currentProgram(QFileInfo(own).fileName());
    return own;
}

// The path is first quoted as an Exec argument, then escaped as a desktop entry string, because a
// reader undoes the two layers in the opposite order.
QByteArray AutostartItem::entry(const QString &program)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Quillory\n"
                                        "Exec=") +
                         DesktopEntry::escape(DesktopEntry::execArgument(program)) +
                         QStringLiteral("\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool AutostartItem::enabled() const
{
    const std::optional<QHash<QString, QString>> keys = DesktopEntry::read(path());
    // A missing Hidden key counts as enabled.
    return keys && keys->value(QStringLiteral("Hidden")) != QLatin1String("true");
}

std::optional<QString> AutostartItem::setEnabled(bool on)
{
    const QString file = path();
    if (!on) {
        // exists follows links and reports a dangling one as absent, so the link test is needed
        // for it to be removed as well.
        if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
            return std::nullopt;
        QFile entryFile(file);
        if (!entryFile.remove())
            return QStringLiteral("Could not remove ") + file + QStringLiteral(": ") + entryFile.errorString();
        return std::nullopt;
    }
    const QString in = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(in))
        return QStringLiteral("Could not make the folder ") + in;
    return FileWrite::replace(file, entry(program.isEmpty() ? runningProgram() : program));
}

std::optional<QString> RecordingLoginItem::setEnabled(bool wanted)
{
    // Recorded before the refusal check, so refused requests are listed too.
    requests.append(wanted);
    if (refusal)
        return refusal;
    on = wanted;
    return std::nullopt;
}

ScopedLoginItem::ScopedLoginItem(LoginItem &item) : previous(installedLoginItem.load())
{
    LoginItem::install(&item);
}

ScopedLoginItem::~ScopedLoginItem()
{
    // Nested scopes must end in reverse order, or a stale pointer is put back.
    LoginItem::install(previous);
}
