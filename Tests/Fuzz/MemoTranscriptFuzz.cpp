// The transcript JSON of a recording's "tsrp" box.
#include "FuzzTarget.h"

#include "Connectors/MemoAtoms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QUILLORY_FUZZ_TARGET(MemoTranscript)
{
    MemoAtoms::transcript(input);
    const QJsonDocument document = QJsonDocument::fromJson(input);
    MemoAtoms::shape(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
}
