#pragma once

#include "FreeformPack.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// Boards made through the Freeform helper, links put on a board through Freeform's sharing
// extension, and the titles of the boards we made ("freeform.names"), which Freeform's store
// does not give away.
namespace FreeformPack {

inline const QString namesKey = QStringLiteral("freeform.names");
inline const QString shareService = QStringLiteral("com.apple.freeform.sharingextension");

// A board the helper reported.
struct Board {
    std::optional<QString> url;
    QString title;

    // The first UUID in url, upper-cased; none without one.
    std::optional<QString> id() const;
    bool operator==(const Board &) const = default;
};
size_t qHash(const Board &board, size_t seed = 0);

// Runs the helper with the input as a JSON file in the private temporary folder and answers
// what it wrote to its output file (empty when it wrote nothing readable). Both files are gone
// afterwards, also when the run fails. A failing or hanging tool throws ReadError::failed.
QCoro::Task<QString> run(QHash<QString, QString> input);
// Creates a board with that title. When the helper's answer or the store names the new board,
// remembers the title under its identifier and answers the board with our link form.
QCoro::Task<std::optional<Board>> create(QString title);
// The helper's answer: one board per line of "link<TAB>name" or a bare name; lines of blanks and
// tabs only, and bare links, give none.
QList<Board> parse(const QString &text);
// "freeform://board?id=" + identifier, unchanged.
QString link(const QString &identifier);
// Offers the link to Freeform's sharing extension; no when it is missing or refuses the link.
bool share(const QUrl &link);

// The remembered titles by upper-case board identifier; none stored, or a value that is not
// text, reads as none at all.
QHash<QString, QString> names();
void remember(const QString &identifier, const QString &title);

}
