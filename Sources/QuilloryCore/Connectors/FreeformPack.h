#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <variant>

// The Freeform helper: a small shortcut of our own that takes a dictionary, creates a board
// titled with its "title" and answers with the board's link, a tab and its name. Freeform has no
// other way in for another app. This file builds the shortcut, has the shortcuts tool sign it,
// hands it over to be added, and tells whether it is installed. Running it, the boards it
// makes and Freeform's boards store are in FreeformBoards.h and FreeformStore.h.
namespace FreeformPack {

inline const QString name = QStringLiteral("Quillory for Freeform");
inline const QString bundleID = QStringLiteral("com.apple.freeform");
namespace Action {
inline const QString createBoard = QStringLiteral("com.apple.freeform.CRLCreateBoardIntent");
}
inline const QStringList inputClasses{QStringLiteral("WFGenericFileContentItem"), QStringLiteral("WFStringContentItem")};

// Where the shortcuts app keeps its version; missing on this machine, so the fallback is used.
inline const QString shortcutsInfo = QStringLiteral("/System/Applications/Shortcuts.app/Contents/Info.plist");
inline const QString fallbackClientVersion = QStringLiteral("5114.0.6.204");
// How long an answer of installed() is trusted before the tool is asked again.
inline constexpr double installedFor = 10;

// The result of an earlier action of the workflow.
struct Output {
    QString uuid;
    QString name;
    bool operator==(const Output &) const = default;
};
size_t qHash(const Output &output, size_t seed = 0);

// The fixed UUID of the workflow's n-th result-producing action, 1 to 5.
QString actionUUID(int n);

// The three ways a parameter refers to results.
namespace Token {
using Part = std::variant<QString, Output, QVariantMap>;
// The shortcut's own input.
QVariantMap input();
// The bare reference to a result, as text attachments hold it.
QVariantMap reference(const Output &output);
// A parameter that takes a whole result.
QVariantMap value(const Output &output);
// Text with results embedded: each reference becomes U+FFFC in the text, keyed by its position
// counted in UTF-16 units, "{position, 1}".
QVariantMap text(const QList<Part> &parts);
}

// A built-in action "is.workflow.actions." + shortName; an output adds its "UUID".
QVariantMap standard(const QString &shortName, const std::optional<Output> &output, QVariantMap parameters);
// An action of an app's intent, Freeform's here.
QVariantMap intent(const QString &identifier, const QString &intentIdentifier, const Output &output, QVariantMap parameters);
// "CFBundleVersion" of the shortcuts app's information file, else the fallback.
QString clientVersion(const QString &infoPath = shortcutsInfo);

// The whole workflow: the same keys and values at every build.
QVariantMap workflow();
// The workflow as a binary property list.
QByteArray unsignedData();

// Whether a shortcut named `name` is installed: a line of the tool's listing, trimmed of blanks
// and tabs, reads exactly that. Never throws; a listing that fails or hangs answers no. An
// answer is kept for installedFor seconds, so access checks stay cheap.
bool installed();
// Drops the kept answer, so the next installed() asks the tool; an offer does this itself.
void forgetInstalled();
// Builds and signs the helper in a private work folder of its own and hands the signed file
// over to be added. Throws when the folder or the file cannot be made, or when signing fails.
QCoro::Task<void> offer();
// Opens a signed shortcut file in the shortcuts library, which adds it under the file's name.
// Never throws.
QCoro::Task<void> hand(QString file);

}
