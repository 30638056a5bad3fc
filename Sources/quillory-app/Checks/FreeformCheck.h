#pragma once

#include "Connectors/FreeformStore.h"
#include "Date.h"
#include "MainTask.h"
#include "Model/Item.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

class AppModel;

// The Freeform checks. The demo check of --freeform-check walks the demo boards, the Saves and
// Connections pages, Freeform's waiting card, a board added from the add line and the helper
// file; the offer check of --offer-check offers the helper once; the probe of --freeform-probe
// tells what the app can see of the boards store; --freeform-live and --freeform-live-link add a
// real board and a real link.
namespace FreeformCheck {

MainTask run(AppModel &model);
// Takes no model: it works on the shortcuts library whatever the run.
MainTask offer();
// Takes no model: it reads the real boards store, not the demo's.
MainTask probe();
// Outside demo mode, on the user's own Freeform: the board of that title added from the add
// line, then looked for in the store and on Saves.
MainTask live(AppModel &model, QString title);
// Outside demo mode: the link added from the add line with the Freeform chip goes to Freeform's
// share sheet, then the boards store is watched for the post, up to 120 seconds.
MainTask liveLink(AppModel &model, QString address);

// The helper file the demo check leaves behind: written, then read back byte for byte.
struct HelperFile {
    QString path;
    qint64 size = 0;
};
// Writes the unsigned helper into "Quillory-check" in the private temporary folder; the file,
// or why it could not be built.
std::variant<HelperFile, QString> writeHelper();

// The probe's counts line and, when a board has a date, its dates line, for the boards the
// connector read, the store's own board list, the read's milliseconds and now.
QStringList readLines(const QList<Item> &boards, const QHash<QString, FreeformPack::Info> &list, qint64 milliseconds, Date now);
// The probe's line of the items on the boards we made.
QString madeLine(const QHash<QString, qint64> &counts, const QHash<QString, QString> &names);

}
