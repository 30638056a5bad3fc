// quillory-check-setup: prepares a check's scratch home before the check runs, as a user's
// machine would be, through the shortcuts tool beside it:
//   helper   the Freeform helper in the shortcuts library, signed and opened as a finished offer
//            leaves it
//   boards   the helper, and one board made through it, which makes the boards store
//   live     boards, and the user's own index (its key in the keyring) with Freeform connected
// A failure prints one line on standard error and exits with 1; any other command line with 64.

#include "Agent/PrivateFolder.h"
#include "Connectors/Exec.h"
#include "Connectors/FreeformBoards.h"
#include "Connectors/FreeformPack.h"
#include "Connectors/ShortcutsTool.h"
#include "Connectors/TempFolder.h"
#include "FileWrite.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Index/QuilloryPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr double toolLimit = 60;

void installHelper()
{
    const QString folder = TempFolder::createFolder(QStringLiteral("check-setup-"));
    const auto cleanup = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
    const QString unsignedFile = folder + QStringLiteral("/unsigned.shortcut");
    const QString signedFile = folder + QLatin1Char('/') + FreeformPack::name + QStringLiteral(".shortcut");
    if (const std::optional<QString> error = FileWrite::replace(unsignedFile, FreeformPack::unsignedData()))
        throw std::runtime_error(error->toStdString());
    const QString tool = ShortcutsTool::path();
    Exec::sync(tool,
               {QStringLiteral("sign"), QStringLiteral("--mode"), QStringLiteral("anyone"), QStringLiteral("--input"), unsignedFile,
                QStringLiteral("--output"), signedFile},
               toolLimit);
    Exec::sync(tool, {QStringLiteral("open"), signedFile}, toolLimit);
    FreeformPack::forgetInstalled();
}

void addBoard()
{
    const std::optional<FreeformPack::Board> board = QCoro::waitFor(FreeformPack::create(QStringLiteral("Check board")));
    if (!board)
        throw std::runtime_error("the helper made no board");
}

// The index a first start outside demo mode makes, with Freeform connected.
void connectFreeform()
{
    const QString support = QuilloryPaths::support();
    if (!PrivateFolder::make(support))
        throw std::runtime_error("the folder " + support.toStdString() + " cannot be made");
    const IndexOpener::Opened opened = IndexOpener::open(support, false);
    opened.index->setEnabled(Source::freeform, true);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString what = arguments.value(0);
    if (arguments.size() != 1 || (what != QLatin1String("helper") && what != QLatin1String("boards") && what != QLatin1String("live"))) {
        std::fputs("usage: quillory-check-setup helper|boards|live\n", stderr);
        return 64;
    }
    try {
        installHelper();
        if (what != QLatin1String("helper"))
            addBoard();
        if (what == QLatin1String("live"))
            connectFreeform();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "quillory-check-setup: %s\n", error.what());
        return 1;
    }
    return 0;
}
