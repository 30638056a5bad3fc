/*
 * Builds the helper shortcut as nested maps, has the shortcuts tool sign and open it, and looks
 * for it in the tool's listing. workflow puts together actions from standard and intent, whose
 * parameters point to earlier results through the Token functions and the UUIDs of actionUUID.
 * offer writes the result as a binary property list, gets it signed, passes it to hand and then
 * drops the kept answer. That answer, used by installed, is the only state that changes here, and
 * a mutex guards it.
 */
#include "FreeformPack.h"

#include "Clock.h"
#include "DiskAccess.h"
#include "Exec.h"
#include "PlistValue.h"
#include "ReadError.h"
#include "ShortcutsTool.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <mutex>

namespace {

std::mutex installedLock;
// The time and result of the last listing; empty until the first one and after forgetInstalled.
std::optional<std::pair<Date, bool>> installedAnswer;

// Blanks, tabs and other spaces, but not line breaks, off both ends.
QString trimBlanks(const QString &text)
{
    const auto blank = [](QChar c) {
        return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\v') &&
               c != QLatin1Char('\f') && c != QChar(0x85) && c != QChar(0x2028) && c != QChar(0x2029);
    };
    qsizetype begin = 0, end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Lists as a property list holds them, so the workflow reads back equal.
QVariantList texts(const QStringList &list)
{
    return QVariantList(list.begin(), list.end());
}

// Asks the tool and compares whole lines, so a shortcut whose name merely contains the helper's
// does not count. When the tool throws, control falls through to the final no.
bool listed()
{
    try {
        const QString listing = Exec::sync(ShortcutsTool::path(), {QStringLiteral("list")}, 5);
        for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (trimBlanks(line) == FreeformPack::name)
                return true;
        }
    } catch (...) {
    }
    return false;
}

} // namespace

size_t FreeformPack::qHash(const Output &output, size_t seed)
{
    return qHashMulti(seed, output.uuid, output.name);
}

QString FreeformPack::actionUUID(int n)
{
    // Pads n to twelve hexadecimal digits, so 1 ends in 000000000001 and 10 would end in
    // 00000000000A. An action and the references to its result must use the same n, or the
    // reference points at nothing.
    return QStringLiteral("5155494C-4C4F-5259-8000-%1").arg(n, 12, 16, QLatin1Char('0')).toUpper();
}

QVariantMap FreeformPack::Token::input()
{
    return {{QStringLiteral("Value"), QVariantMap{{QStringLiteral("Type"), QStringLiteral("ExtensionInput")}}},
            {QStringLiteral("WFSerializationType"), QStringLiteral("WFTextTokenAttachment")}};
}

QVariantMap FreeformPack::Token::reference(const Output &output)
{
    return {{QStringLiteral("OutputUUID"), output.uuid},
            {QStringLiteral("Type"), QStringLiteral("ActionOutput")},
            {QStringLiteral("OutputName"), output.name}};
}

QVariantMap FreeformPack::Token::value(const Output &output)
{
    return {{QStringLiteral("Value"), reference(output)}, {QStringLiteral("WFSerializationType"), QStringLiteral("WFTextTokenAttachment")}};
}

QVariantMap FreeformPack::Token::text(const QList<Part> &parts)
{
    QString string;
    QVariantMap attachments;
    for (const Part &part : parts) {
        QVariantMap attached;
        if (const auto *text = std::get_if<QString>(&part)) {
            string += *text;
            continue;
        }
        // An Output is turned into its reference here; a map goes in unchanged, so it must already
        // have the form that text attachments hold.
        if (const auto *output = std::get_if<Output>(&part))
            attached = reference(*output);
        else
            attached = std::get<QVariantMap>(part);
        // The size is read before the placeholder is appended, which makes it the placeholder's
        // own position. For a result, a tab and another result, the keys are "{0, 1}" and "{2,
        // 1}", and the text is three units long.
        attachments.insert(QStringLiteral("{%1, 1}").arg(string.size()), attached);
        string += QChar(0xFFFC);
    }
    return {{QStringLiteral("Value"), QVariantMap{{QStringLiteral("string"), string}, {QStringLiteral("attachmentsByRange"), attachments}}},
            {QStringLiteral("WFSerializationType"), QStringLiteral("WFTextTokenString")}};
}

QVariantMap FreeformPack::standard(const QString &shortName, const std::optional<Output> &output, QVariantMap parameters)
{
    // An action without an output gets no UUID, so no later action can refer to its result. The
    // parameters came in by value, so the insertion leaves the caller's map alone.
    if (output)
        parameters.insert(QStringLiteral("UUID"), output->uuid);
    return {{QStringLiteral("WFWorkflowActionIdentifier"), QStringLiteral("is.workflow.actions.") + shortName},
            {QStringLiteral("WFWorkflowActionParameters"), parameters}};
}

QVariantMap FreeformPack::intent(const QString &identifier, const QString &intentIdentifier, const Output &output, QVariantMap parameters)
{
    // Inserted after the caller's parameters, so this key and the descriptor below replace any
    // entries of the same name.
    parameters.insert(QStringLiteral("UUID"), output.uuid);
    parameters.insert(QStringLiteral("AppIntentDescriptor"),
                      QVariantMap{{QStringLiteral("TeamIdentifier"), QStringLiteral("0000000000")},
                                  {QStringLiteral("BundleIdentifier"), bundleID},
                                  {QStringLiteral("Name"), QStringLiteral("Freeform")},
                                  {QStringLiteral("AppIntentIdentifier"), intentIdentifier},
                                  {QStringLiteral("ActionRequiresAppInstallation"), true}});
    return {{QStringLiteral("WFWorkflowActionIdentifier"), identifier}, {QStringLiteral("WFWorkflowActionParameters"), parameters}};
}

// Falls back at every step that can fail: the file does not open, does not parse, holds something
// other than a dictionary, or has a version that is absent, empty or not text.
QString FreeformPack::clientVersion(const QString &infoPath)
{
    const std::unique_ptr<QFile> file = DiskAccess::openForReading(infoPath);
    const std::optional<QVariant> info = file ? PlistValue::parse(file->readAll()) : std::nullopt;
    if (info && info->typeId() == QMetaType::QVariantMap) {
        const QVariant version = info->toMap().value(QStringLiteral("CFBundleVersion"));
        if (version.typeId() == QMetaType::QString && !version.toString().isEmpty())
            return version.toString();
    }
    return fallbackClientVersion;
}

QVariantMap FreeformPack::workflow()
{
    // Each of these five is given both to the action that produces the result and to the later
    // ones that read it, which keeps the UUIDs on both sides equal.
    const Output dictionary{actionUUID(1), QStringLiteral("Dictionary")};
    const Output value{actionUUID(2), QStringLiteral("Dictionary Value")};
    const Output board{actionUUID(3), QStringLiteral("Board")};
    const Output urls{actionUUID(4), QStringLiteral("URLs")};
    const Output text{actionUUID(5), QStringLiteral("Text")};

    // The order matters, because each action reads results of those before it. The input becomes a
    // dictionary, its "title" names the new board, links are drawn from that board, and links, tab
    // and board are joined into one text for the output. FreeformPack::parse splits that line at
    // the tab again, so the separator must stay the same in both places. The "title" key must
    // likewise match the one create sends.
    const QVariantList actions{
        standard(QStringLiteral("detect.dictionary"), dictionary, {{QStringLiteral("WFInput"), Token::input()}}),
        standard(QStringLiteral("getvalueforkey"), value,
                 {{QStringLiteral("WFInput"), Token::value(dictionary)}, {QStringLiteral("WFDictionaryKey"), QStringLiteral("title")}}),
        intent(Action::createBoard, QStringLiteral("CRLCreateBoardIntent"), board,
               {{QStringLiteral("title"), Token::text({value})}, {QStringLiteral("OpenWhenRun"), false}}),
        standard(QStringLiteral("detect.link"), urls, {{QStringLiteral("WFInput"), Token::value(board)}}),
        standard(QStringLiteral("gettext"), text, {{QStringLiteral("WFTextActionText"), Token::text({urls, QStringLiteral("\t"), board})}}),
        standard(QStringLiteral("output"), std::nullopt,
                 {{QStringLiteral("WFOutput"), Token::text({text})}, {QStringLiteral("WFNoOutputSurfaceBehavior"), QStringLiteral("Respond")}}),
    };
    return {
        {QStringLiteral("WFWorkflowActions"), actions},
        {QStringLiteral("WFWorkflowClientVersion"), clientVersion()},
        {QStringLiteral("WFWorkflowMinimumClientVersion"), qint64(900)},
        {QStringLiteral("WFWorkflowMinimumClientVersionString"), QStringLiteral("900")},
        {QStringLiteral("WFWorkflowIcon"), QVariantMap{{QStringLiteral("WFWorkflowIconStartColor"), qint64(946986751)}}},
        {QStringLiteral("WFWorkflowImportQuestions"), QVariantList()},
        {QStringLiteral("WFWorkflowInputContentItemClasses"), texts(inputClasses)},
        {QStringLiteral("WFWorkflowOutputContentItemClasses"), texts({QStringLiteral("WFStringContentItem")})},
        {QStringLiteral("WFWorkflowTypes"), QVariantList()},
        {QStringLiteral("WFQuickActionSurfaces"), QVariantList()},
        {QStringLiteral("WFWorkflowHasShortcutInputVariables"), true},
        {QStringLiteral("WFWorkflowHasOutputFallback"), false},
    };
}

QByteArray FreeformPack::unsignedData()
{
    return PlistValue::binary(workflow());
}

bool FreeformPack::installed()
{
    // Read before the listing starts, so the time the tool takes counts towards the answer's age.
    const Date now = Clock::current().now();
    {
        // Held only for the look at the kept answer, not while the tool runs, so a slow listing
        // does not hold up other callers. Two callers may then both list, and the last to finish
        // leaves its answer. An answer kept at 100 serves until just before 110; at 110, or at 99
        // after the clock was set back, the tool is asked again.
        std::lock_guard guard(installedLock);
        // A clock set back never makes an old answer last longer.
        if (installedAnswer && now >= installedAnswer->first && now.since(installedAnswer->first) < installedFor)
            return installedAnswer->second;
    }
    const bool answer = listed();
    std::lock_guard guard(installedLock);
    installedAnswer = std::pair{now, answer};
    return answer;
}

void FreeformPack::forgetInstalled()
{
    std::lock_guard guard(installedLock);
    installedAnswer.reset();
}

QCoro::Task<void> FreeformPack::offer()
{
    // A fresh private folder per offer: the signed file must carry the helper's name, and no
    // file left from an earlier offer, or planted by someone else, can pass for a fresh signature.
    const QString folder = TempFolder::createFolder(QStringLiteral("freeform-helper-"));
    // Takes the folder with both files away however the offer ends, also when signing throws.
    const auto cleanup = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
    const QString unsignedFile = folder + QStringLiteral("/unsigned.shortcut");
    const QString signedFile = folder + QLatin1Char('/') + name + QStringLiteral(".shortcut");

    const QByteArray bytes = unsignedData();
    QFile out(unsignedFile);
    // Opening fails if the name already exists, and only the owner may read or write the file. The
    // flush is checked too, because buffered bytes may fail to reach the disk only then.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        out.write(bytes) != bytes.size() || !out.flush())
        throw ReadError::failed(out.errorString());
    out.close();

    const QString tool = ShortcutsTool::path();
    // The second mode is tried only when the first left no signed file. If neither produces one,
    // the check after the loop throws.
    for (const QString &mode : {QStringLiteral("anyone"), QStringLiteral("people-who-know-me")}) {
        if (QFileInfo::exists(signedFile))
            break;
        try {
            auto signing = Exec::run(tool, {QStringLiteral("sign"), QStringLiteral("--mode"), mode, QStringLiteral("--input"), unsignedFile,
                                            QStringLiteral("--output"), signedFile},
                                     60);
            co_await signing;
        } catch (...) {
            // Only whether the signed file exists decides.
        }
    }
    QFile::remove(unsignedFile);
    if (!QFileInfo::exists(signedFile))
        throw ReadError::failed(QStringLiteral("Shortcuts could not sign the Freeform helper."));

    // Awaited before the offer ends, since the guard then deletes the folder and the signed file
    // in it.
    auto handing = hand(signedFile);
    co_await handing;
    // Without this, a no kept a moment ago could hide the newly added helper for up to
    // installedFor seconds.
    forgetInstalled();
}

// Takes the path by value, so the coroutine holds its own copy while it is suspended. A tool that
// fails is swallowed here, so offer finishes normally even when nothing was opened.
QCoro::Task<void> FreeformPack::hand(QString file)
{
    try {
        auto opening = Exec::run(ShortcutsTool::path(), {QStringLiteral("open"), file}, 60);
        co_await opening;
    } catch (...) {
        // The outcome shows later in installed().
    }
}
