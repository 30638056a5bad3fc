/*
 * Finds a handler by a script's exact text and runs it, turning its result or its exception into a
 * status and output bytes. Registration objects add handlers to a shared table and take them out
 * again. encodeInput packs a script and its arguments into one byte string, decodeInput takes that
 * apart, and interpretInput decodes and then runs, so a malformed input also comes back as an
 * Outcome. One mutex guards both the table and the configured interpreter path.
 */
#include "ScriptHost.h"

#include "Workspace.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <mutex>

namespace {

std::mutex lock;
std::optional<QString> configuredPath;

// The table is a local static so that it exists by the first use, even when a global Registration
// in another source file is initialised before this one. Callers hold the mutex while they use the
// reference.
QHash<QString, ScriptHost::Handler> &handlers()
{
    static QHash<QString, ScriptHost::Handler> table;
    return table;
}

[[noreturn]] void malformed(const QString &what)
{
    throw ScriptHost::Failure(QString::fromUtf8(ScriptHost::malformedInput) + what, 2);
}

// Digits only, no sign, no leading zero, and small enough; none otherwise.
std::optional<qsizetype> decimal(const QByteArray &digits)
{
    const char *begin = digits.constData(), *end = begin + digits.size();
    // Each number has just one accepted spelling: "0" and "10" pass, while "", "07" and "+7" do
    // not.
    if (digits.isEmpty() || (digits.size() > 1 && digits[0] == '0')
        || !std::all_of(begin, end, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    qsizetype value = 0;
    // A run of digits can still be too large for qsizetype; from_chars then reports an error
    // rather than wrapping round.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

QString ScriptHost::interpreterPath()
{
    {
        std::lock_guard guard(lock);
        if (configuredPath)
            return *configuredPath;
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quillory-script");
}

void ScriptHost::setInterpreterPath(const std::optional<QString> &path)
{
    std::lock_guard guard(lock);
    configuredPath = path;
}

int ScriptHost::permission(const QString &bundleID, bool asks)
{
    Q_UNUSED(asks);
    return Workspace::current().isInstalled(bundleID) ? 0 : -600;
}

ScriptHost::Registration::Registration(QString script, Handler handler) : script(std::move(script))
{
    std::lock_guard guard(lock);
    // The member is named through this because the parameter of the same name has been moved from.
    // A text that is already in the table gets the new handler in place of the old.
    handlers().insert(this->script, std::move(handler));
}

ScriptHost::Registration::~Registration()
{
    std::lock_guard guard(lock);
    handlers().remove(script);
}

ScriptHost::Outcome ScriptHost::interpret(const QByteArray &script, const QStringList &arguments)
{
    // The handler is copied out and the mutex released before it runs, so a slow handler holds up
    // no one and one that uses the table does not deadlock. A text not in the table gives an empty
    // handler.
    Handler handler;
    {
        std::lock_guard guard(lock);
        handler = handlers().value(QString::fromUtf8(script));
    }
    Outcome outcome;
    if (!handler) {
        outcome.status = 1;
        outcome.err = QByteArray(unknownScript) + '\n';
        return outcome;
    }
    try {
        outcome.out = handler(arguments).toUtf8() + '\n';
    } catch (const Failure &failure) {
        outcome.status = failure.status();
        outcome.err = failure.message().toUtf8() + '\n';
    } catch (const std::exception &error) {
        outcome.status = 1;
        outcome.err = QByteArray("quillory-script: ") + error.what() + '\n';
    }
    return outcome;
}

QByteArray ScriptHost::encodeInput(const QByteArray &script, const QStringList &arguments)
{
    QByteArray header = QByteArray::number(arguments.size());
    QByteArray values;
    for (const QString &argument : arguments) {
        const QByteArray bytes = argument.toUtf8();
        // The length counts UTF-8 bytes, not characters: "é" is written as 2.
        header += ' ' + QByteArray::number(bytes.size());
        values += bytes;
    }
    return header + '\n' + values + script;
}

ScriptHost::Input ScriptHost::decodeInput(const QByteArray &bytes)
{
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (lineEnd < 0)
        malformed(QStringLiteral("no header line"));
    // split keeps empty fields, so a doubled or trailing blank leaves an empty one that fails the
    // checks below. Even an empty header gives one field, so first() has something to return.
    const QList<QByteArray> fields = bytes.left(lineEnd).split(' ');
    const std::optional<qsizetype> count = decimal(fields.first());
    if (!count)
        malformed(QStringLiteral("the argument count is not a decimal number"));
    if (fields.size() - 1 != *count)
        malformed(QStringLiteral("%1 lengths for %2 arguments").arg(fields.size() - 1).arg(*count));
    Input input;
    qsizetype at = lineEnd + 1;
    for (qsizetype index = 1; index <= *count; ++index) {
        const std::optional<qsizetype> length = decimal(fields[index]);
        if (!length)
            malformed(QStringLiteral("the length of argument %1 is not a decimal number").arg(index));
        // Comparing with the bytes that remain, instead of adding the length to the offset, avoids
        // overflow for a huge length. In "2 2 0\nabs" the offset starts at 6 with 3 bytes left,
        // moves to 8 after "ab" and stays there for the empty argument.
        if (*length > bytes.size() - at)
            malformed(QStringLiteral("argument %1 runs past the end of the input").arg(index));
        // An argument may begin with U+FEFF: it is kept, not taken for a byte order mark.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString argument = decoder.decode(QByteArrayView(bytes).sliced(at, *length));
        if (decoder.hasError())
            malformed(QStringLiteral("argument %1 is not UTF-8").arg(index));
        input.arguments.append(std::move(argument));
        at += *length;
    }
    // The script has no length of its own: it is whatever follows the last argument, here kept as
    // raw bytes and possibly empty.
    input.script = bytes.mid(at);
    return input;
}

ScriptHost::Outcome ScriptHost::interpretInput(const QByteArray &bytes)
{
    Input input;
    try {
        input = decodeInput(bytes);
    } catch (const Failure &failure) {
        Outcome outcome;
        outcome.status = failure.status();
        outcome.err = failure.message().toUtf8() + '\n';
        return outcome;
    }
    return interpret(input.script, input.arguments);
}
