/*
 * Runs the helper shortcut, turns its answer into boards and keeps the titles given to the boards
 * made that way. create ties these together: it notes the store's identifiers, awaits run, passes
 * the answer to parse, settles on an identifier and gives it to remember. The helper is reached
 * through two temporary files, JSON going in and plain text coming out. names and remember share
 * one Defaults entry behind one lock, while share only talks to the sharing service.
 */
#include "FreeformBoards.h"

#include "Defaults.h"
#include "Exec.h"
#include "FreeformStore.h"
#include "ShareServices.h"
#include "ShortcutsTool.h"
#include "TempFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace {

// remember reads, changes and writes back the whole table: two at once would lose an entry.
std::mutex namesLock;

QString trimBlanksAndTabs(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    const auto blank = [&](qsizetype i) { return text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'); };
    // The first loop stops at end and the second never passes below begin, so a text of blanks
    // alone comes out empty.
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    return text.mid(begin, end - begin);
}

// Makes an empty file that only its owner can read and write. O_EXCL fails when the name is taken,
// even by a symbolic link, so the output file starts out as one made here; a failure throws with
// the errno.
void createExclusive(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "open");
    ::close(fd);
}

// The file as UTF-8 text; empty when it cannot be read or is not UTF-8.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Stateless makes a sequence cut off at the end count as an error, instead of being held back
    // for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(file.readAll());
    return decoder.hasError() ? QString() : text;
}

QSet<QString> storedBoards()
{
    const QHash<QString, FreeformPack::Info> boards = FreeformPack::info();
    return QSet<QString>(boards.keyBegin(), boards.keyEnd());
}

} // namespace

std::optional<QString> FreeformPack::Board::id() const
{
    if (!url)
        return std::nullopt;
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    const QRegularExpressionMatch match = uuid.match(*url);
    if (!match.hasMatch())
        return std::nullopt;
    // Upper case gives one board the same key however its link was written.
    return match.captured().toUpper();
}

size_t FreeformPack::qHash(const Board &board, size_t seed)
{
    // has_value goes in as well, because a board without a url and one with an empty url compare
    // unequal.
    return qHashMulti(seed, board.url.value_or(QString()), board.url.has_value(), board.title);
}

QCoro::Task<QString> FreeformPack::run(QHash<QString, QString> input)
{
    // Both files under fresh names in the private temporary folder, made exclusively.
    const QString inputFile = TempFolder::createFile(QStringLiteral("freeform-"), QStringLiteral(".json"));
    const QString outputFile = inputFile.chopped(5) + QStringLiteral(".txt");
    // The guard is set before the output file is made, so the input file is removed even when that
    // step throws.
    const auto cleanup = qScopeGuard([inputFile, outputFile] {
        QFile::remove(inputFile);
        QFile::remove(outputFile);
    });
    createExclusive(outputFile);

    QJsonObject object;
    for (auto it = input.constBegin(); it != input.constEnd(); ++it)
        object.insert(it.key(), it.value());
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QFile out(inputFile);
    // QFile buffers, so a full disk may show only at the flush; the helper must not start on half
    // a JSON text.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(json) != json.size() || !out.flush())
        throw std::system_error(EIO, std::generic_category(), out.errorString().toStdString());
    out.close();

    auto running = Exec::run(ShortcutsTool::path(),
                             {QStringLiteral("run"), name, QStringLiteral("--input-path"), inputFile, QStringLiteral("--output-path"),
                              outputFile, QStringLiteral("--output-type"), QStringLiteral("public.plain-text")},
                             90);
    co_await running;
    co_return readText(outputFile);
}

QCoro::Task<std::optional<FreeformPack::Board>> FreeformPack::create(QString title)
{
    // Taken before the helper starts, so that subtracting it later leaves just the boards that
    // appeared meanwhile.
    const QSet<QString> before = storedBoards();
    auto running = run({{QStringLiteral("title"), title}});
    const QString answer = co_await running;
    const QList<Board> boards = parse(answer);
    const std::optional<Board> reported = boards.isEmpty() ? std::nullopt : std::optional<Board>(boards.first());

    const QSet<QString> fresh = storedBoards() - before;
    // The link in the answer decides first. Failing that, a single new board in the store is taken
    // as ours: {A, B} growing to {A, B, C} gives C, while growing to {A, B, C, D} gives none,
    // since C and D can't be told apart.
    std::optional<QString> id = reported ? reported->id() : std::nullopt;
    if (!id && fresh.size() == 1)
        id = *fresh.begin();
    if (!id)
        co_return reported;
    remember(*id, title);
    // The title is the one asked for, not the one reported, so it agrees with what was just
    // remembered.
    co_return Board{link(*id), title};
}

QList<FreeformPack::Board> FreeformPack::parse(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    QList<Board> boards;
    for (const QString &line : text.split(lineBreak, Qt::SkipEmptyParts)) {
        // Only the first tab separates: a second one stays in the title. A line of a tab and then
        // "Plan" gives a board titled "Plan" without a url.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            const QString left = trimBlanksAndTabs(line.left(tab));
            const QString right = trimBlanksAndTabs(line.mid(tab + 1));
            // Blanks and tabs alone name no board.
            if (left.isEmpty() && right.isEmpty())
                continue;
            boards.append(Board{left.isEmpty() ? std::nullopt : std::optional<QString>(left), right});
            continue;
        }
        const QString trimmed = trimBlanksAndTabs(line);
        if (trimmed.isEmpty())
            continue;
        // A bare link without a name is not a board.
        const QUrl url(trimmed, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && trimmed.contains(QStringLiteral(":/")))
            continue;
        boards.append(Board{std::nullopt, trimmed});
    }
    return boards;
}

QString FreeformPack::link(const QString &identifier)
{
    return QStringLiteral("freeform://board?id=") + identifier;
}

bool FreeformPack::share(const QUrl &link)
{
    ShareServices &services = ShareServices::current();
    const QVariantList items{QVariant(link)};
    if (!services.canPerform(shareService, items))
        return false;
    return services.perform(shareService, items);
}

QHash<QString, QString> FreeformPack::names()
{
    std::lock_guard guard(namesLock);
    return Defaults::standard().textDictionary(namesKey).value_or(QHash<QString, QString>());
}

void FreeformPack::remember(const QString &identifier, const QString &title)
{
    std::lock_guard guard(namesLock);
    // Read directly and not through names, which would lock the same non-recursive mutex a second
    // time.
    const QHash<QString, QString> stored = Defaults::standard().textDictionary(namesKey).value_or(QHash<QString, QString>());
    QVariantMap table;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        table.insert(it.key(), it.value());
    table.insert(identifier.toUpper(), title);
    Defaults::standard().set(namesKey, table);
}
