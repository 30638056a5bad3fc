/*
 * Makes the bytes of small recordings and the database that lists them. Boxes are built from the
 * inside out, since a box's size is known only once its payload is complete. A transcript made by
 * transcriptJson can be passed to memoFile as the payload of the tsrp box.
 */
#include "MemoFiles.h"

#include "Connectors/DiskAccess.h"
#include "Fixtures/SqliteFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

QByteArray Fixtures::mp4Box(const QByteArray &type, const QByteArray &payload, bool wide)
{
    QByteArray box;
    if (wide) {
        // A 32-bit size of 1 says that the real size follows the type as 64 bits; the header is
        // then 16 bytes instead of 8.
        box.append(char(0)).append(char(0)).append(char(0)).append(char(1));
        box.append(type);
        quint64 size = quint64(16 + payload.size());
        char bytes[8];
        qToBigEndian(size, bytes);
        box.append(bytes, 8);
    } else {
        char bytes[4];
        // The size counts the header as well: a payload of 100 bytes gives 108.
        qToBigEndian(quint32(8 + payload.size()), bytes);
        box.append(bytes, 4);
        box.append(type);
    }
    return box + payload;
}

QByteArray Fixtures::id3Tag(quint32 bodyLength, bool footer)
{
    QByteArray tag("ID3");
    tag.append(char(4)).append(char(0)).append(char(footer ? 0x10 : 0));
    // The length is written in four bytes of seven bits each, high bits first: 200 becomes 0, 0,
    // 1, 72. It must stay below 2^28 and leaves out the header and footer.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.append(char((bodyLength >> shift) & 0x7f));
    tag.append(QByteArray(int(bodyLength), '\0'));
    // The footer repeats the seven header bytes after the identifier: version, flags and length.
    if (footer)
        tag.append(QByteArray("3DI") + tag.mid(3, 7));
    return tag;
}

QByteArray Fixtures::transcriptJson(const QStringList &runs)
{
    QJsonArray array;
    int index = 0;
    for (const QString &run : runs) {
        array.append(run);
        array.append(QJsonObject{{QStringLiteral("timeRange"), QJsonArray{index, index + 1}}});
        ++index;
    }
    const QJsonObject root{{QStringLiteral("attributedString"), QJsonObject{{QStringLiteral("runs"), array}}},
                           {QStringLiteral("locale"), QJsonObject{{QStringLiteral("identifier"), QStringLiteral("en_US")}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray Fixtures::memoFile(const QByteArray &tsrpPayload, bool withId3)
{
    const QByteArray stbl = mp4Box("stbl", mp4Box("stsd", QByteArray(16, '\1')));
    const QByteArray trak = mp4Box("trak", mp4Box("tkhd", QByteArray(20, '\0')) +
                                               mp4Box("mdia", mp4Box("minf", stbl)));
    QByteArray moov = mp4Box("mvhd", QByteArray(100, '\0')) + trak;
    // Only a null payload leaves the box out; an empty but non-null one gives a tsrp box with no
    // content.
    if (!tsrpPayload.isNull())
        moov += mp4Box("udta", mp4Box("tsrp", tsrpPayload));
    // The explicit length of 12 keeps the zero bytes inside the literal, where a plain C string
    // would end.
    QByteArray file = mp4Box("ftyp", QByteArray("M4A \0\0\0\0isom", 12)) + mp4Box("moov", moov) +
                      mp4Box("mdat", QByteArray(64, '\x55'));
    return withId3 ? id3Tag(30) + file : file;
}

QString Fixtures::voiceMemosFolder()
{
    return DiskAccess::lib(QStringLiteral("Group Containers/group.com.apple.VoiceMemos.shared/Recordings"));
}

void Fixtures::voiceMemosDatabase(const QStringList &inserts)
{
    QStringList statements{QStringLiteral("CREATE TABLE ZCLOUDRECORDING(Z_PK INTEGER PRIMARY KEY, ZCUSTOMLABEL TEXT, "
                                          "ZENCRYPTEDTITLE TEXT, ZDATE REAL, ZDURATION REAL, ZPATH TEXT, ZEVICTIONDATE REAL)")};
    statements += inserts;
    sqliteFile(voiceMemosFolder() + QStringLiteral("/CloudRecordings.db"), statements);
}
