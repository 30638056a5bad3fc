/*
 * Keeps the state of a sync run in small files of one folder, all read and written through
 * SyncFile. open() resumes only with both a parsable engine state and a tag, so taking the tag
 * away is enough to force a new zone, which startZone() uses when the ledger can't be saved.
 */
#include "CloudSync/CloudFiles.h"

#include "CloudSync/SyncFile.h"

#include <QDir>
#include <QStringDecoder>

QString CloudFiles::file(const QString &name) const
{
    return QDir(folder).filePath(name);
}

QStringList CloudFiles::all() const
{
    return {engine(), sent(), names(), generation(), refetch()};
}

std::optional<CloudOpening> CloudFiles::open() const
{
    std::optional<QJsonDocument> state;
    if (const SyncFile::Read read = SyncFile::read(engine()); read.bytes) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(*read.bytes, &error);
        // A state that doesn't parse counts as none and leads to a new zone.
        if (error.error == QJsonParseError::NoError)
            state = document;
    }
    const std::optional<QString> tag = loadGeneration();
    // Without this check a file that is only unreadable for now would pass for a missing one and
    // start a new zone.
    for (const QString &path : all())
        if (SyncFile::read(path).unreadable())
            return std::nullopt;
    const CloudOpening::Step step = state && tag ? CloudOpening::Step::resume : CloudOpening::Step::newZone;
    return CloudOpening{step, state, tag};
}

std::optional<QString> CloudFiles::loadGeneration() const
{
    const SyncFile::Read read = SyncFile::read(generation());
    if (!read.bytes || read.bytes->isEmpty())
        return std::nullopt;
    // Exactly as stored: a byte order mark or a line end is part of the tag.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString tag = decoder.decode(*read.bytes);
    if (decoder.hasError())
        return std::nullopt;
    return tag;
}

void CloudFiles::saveGeneration(const std::optional<QString> &tag) const
{
    if (tag)
        SyncFile::write(generation(), tag->toUtf8());
    else
        SyncFile::remove(generation());
}

void CloudFiles::setRefetchPending(bool pending) const
{
    // Only the presence of the file counts, so it is written empty.
    if (pending)
        SyncFile::write(refetch(), {});
    else
        SyncFile::remove(refetch());
}

void CloudFiles::startZone(const QString &tag, const CloudLedger &ledger) const
{
    if (ledger.save(sent()))
        saveGeneration(tag);
    else
        saveGeneration(std::nullopt);
}

void CloudFiles::saveState(const QJsonDocument &state) const
{
    // A null document leaves the state stored earlier in place.
    if (state.isNull())
        return;
    SyncFile::write(engine(), state.toJson(QJsonDocument::Compact));
}

void CloudFiles::wipe() const
{
    for (const QString &path : all())
        SyncFile::remove(path);
}
