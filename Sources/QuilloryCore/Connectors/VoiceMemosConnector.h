#pragma once

#include "Connector.h"
#include "ForeignDB.h"

// Voice Memos: one item per recording, newest first, with the transcript that the recorder
// keeps inside the audio file as the item's text.
class VoiceMemosConnector final : public DiskConnector {
public:
    explicit VoiceMemosConnector(Source source = Source::voicememos) : DiskConnector(source) {}

    QString path() const override { return database(); }
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself, blocking the calling thread; throws ReadError::noAccess.
    QList<Item> read() const;

    static QString database();
    // The folder that holds the database and the recordings.
    static QString recordings();
    // The item of one recordings row.
    static Item item(const ForeignDB::Row &row, const QString &folder);
    // "59 s", "2 min 5 s".
    static QString duration(qint64 seconds);

    static constexpr int limit = 300;
    static constexpr int snippetTranscript = 150;
    static constexpr int bodyLength = 20000;
};
