/*
 * Points the process at a home of its own for Freeform tests, with a board store, a shortcuts tool
 * and an installed helper as needed. The constructor swaps the environment variables and the tool
 * path, and the destructor puts them back. Because these belong to the whole process, fixtures
 * that overlap must be destroyed in reverse order of creation.
 */
#include "FreeformHome.h"

#include "Connectors/FreeformBoards.h"
#include "Connectors/FreeformPack.h"
#include "Connectors/FreeformStore.h"
#include "Defaults.h"
#include "SqliteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

QString Fixtures::shortcutsTool()
{
    QDir dir(QCoreApplication::applicationDirPath());
    // Looks in the program's own folder first and then in each parent, so the nearest build wins.
    // From /b/Tests it would find /b/bin/quillory-shortcuts on the second round. cdUp() fails at
    // the root, which ends the search.
    do {
        for (const char *place : {"quillory-shortcuts", "bin/quillory-shortcuts", "Sources/quillory-shortcuts/quillory-shortcuts"}) {
            const QString candidate = dir.filePath(QLatin1String(place));
            if (QFileInfo(candidate).isFile() && QFileInfo(candidate).isExecutable())
                return candidate;
        }
    } while (dir.cdUp());
    return QString();
}

Fixtures::FreeformHome::FreeformHome() : savedHome(qgetenv("HOME")), savedData(qgetenv("XDG_DATA_HOME"))
{
    qputenv("HOME", QFile::encodeName(tree.home()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(tree.folder(QStringLiteral(".local/share"))));
    const QString built = shortcutsTool();
    EXPECT_FALSE(built.isEmpty()) << "quillory-shortcuts is not built";
    // The scoped path is held by pointer so that useTool() can end it early and put another in its
    // place.
    tool = std::make_unique<ShortcutsTool::ScopedPath>(built);
    Defaults::standard().remove(FreeformPack::namesKey);
    FreeformPack::forgetInstalled();
}

Fixtures::FreeformHome::~FreeformHome()
{
    FreeformPack::forgetInstalled();
    Defaults::standard().remove(FreeformPack::namesKey);
    tool.reset();
    qputenv("HOME", savedHome);
    qputenv("XDG_DATA_HOME", savedData);
}

void Fixtures::FreeformHome::store(const QStringList &statements) const
{
    QStringList all{
        QStringLiteral("CREATE TABLE boards (board_identifier, title TEXT, last_activity_time, tombstoned INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE boards_metadata (board_identifier, is_favorite INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE board_items (item_identifier, board_identifier, tombstoned INTEGER DEFAULT 0)"),
    };
    // The tables come first, so the caller's statements can insert into them straight away.
    sqliteFile(FreeformPack::storePath(), all + statements);
}

void Fixtures::FreeformHome::installHelper()
{
    const QString folder = tree.folder(QStringLiteral("helper"));
    const QString unsignedFile = folder + QStringLiteral("/unsigned.shortcut");
    const QString signedFile = folder + QLatin1Char('/') + FreeformPack::name + QStringLiteral(".shortcut");
    QFile out(unsignedFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(FreeformPack::unsignedData());
    // Closing flushes the buffered bytes; the tool is another process and reads the file from
    // disk.
    out.close();
    // Signing and opening run the built tool, even after useTool() has set another path.
    const QString program = shortcutsTool();
    ASSERT_EQ(QProcess::execute(program, {QStringLiteral("sign"), QStringLiteral("--mode"), QStringLiteral("anyone"), QStringLiteral("--input"),
                                          unsignedFile, QStringLiteral("--output"), signedFile}),
              0);
    // Opens the signed file, so this step depends on the signing above; if that fails, the ASSERT
    // returns before getting here.
    ASSERT_EQ(QProcess::execute(program, {QStringLiteral("open"), signedFile}), 0);
    FreeformPack::forgetInstalled();
}

void Fixtures::FreeformHome::useTool(const QString &path)
{
    // The old one first: it puts back what was there before it.
    tool.reset();
    tool = std::make_unique<ShortcutsTool::ScopedPath>(path);
    FreeformPack::forgetInstalled();
}
