/*
 * Produces the pieces of a signed update in memory: an Ed25519 key pair, tar archives, a property
 * list, a JSON feed and signatures. The pieces build on each other: the feed records the length
 * and SHA-256 of the archive bytes, and a signature covers the exact bytes it is given. So an
 * archive has to be final before its feed is made, and a feed before it is signed. Only the public
 * key and the signatures depend on the instance; the other builders are static and use no key.
 */
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <memory>

// A test's own update key and the archives and feeds it signs, the way a release is made.
class UpdateSigning {
public:
    UpdateSigning()
    {
        const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                                  EVP_PKEY_CTX_free);
        EVP_PKEY *made = nullptr;
        if (context && EVP_PKEY_keygen_init(context.get()) == 1)
            EVP_PKEY_keygen(context.get(), &made);
        // The key now owns the pair; the context was needed only to generate it and is freed on
        // return.
        key.reset(made);
    }

    // The public half, base64 of its 32 raw bytes: what "QuilloryUpdateKey" holds.
    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        // Goes in as the buffer's capacity and comes back as the length written. The 32 bytes
        // become 44 base64 characters.
        size_t size = 32;
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()), &size);
        return raw.toBase64();
    }

    // The base64 signature of bytes: what "feed.json.sig" holds.
    QByteArray sign(const QByteArray &bytes) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        // An Ed25519 signature is 64 bytes long whatever the input, which gives 88 base64
        // characters.
        QByteArray signature(64, '\0');
        size_t size = 64;
        // The digest stays null because Ed25519 does its own hashing and refuses a separate one.
        // It also takes the whole message in a single call, so there is no update step.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                       reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
        return signature.toBase64();
    }

    // One member of an archive. The content is the bytes of a file or the target of a link, and is
    // ignored for a folder. The mode applies to every kind, so a folder gets 0644 too unless the
    // caller sets, say, 0755.
    struct Entry {
        enum class Kind { file, folder, symlink, hardlink };
        QString name;
        QByteArray content;
        Kind kind = Kind::file;
        int mode = 0644;
    };

    // A tar archive of the entries; a link's content is its target.
    static QByteArray tar(const QList<Entry> &entries)
    {
        struct archive *out = archive_write_new();
        archive_write_set_format_pax_restricted(out);
        // libarchive writes into a fixed buffer and fails when it is full, so this has to be an
        // upper bound: 4096 bytes per entry for headers and padding, 65536 for the rest. One file
        // of 1000 bytes reserves 70632.
        qsizetype capacity = 1 << 16;
        for (const Entry &entry : entries)
            capacity += entry.content.size() + 4096;
        QByteArray bytes(capacity, '\0');
        size_t used = 0;
        // libarchive keeps the pointers to the buffer and to used, so bytes must not be resized or
        // reassigned until the archive is closed.
        archive_write_open_memory(out, bytes.data(), size_t(bytes.size()), &used);
        for (const Entry &entry : entries) {
            struct archive_entry *header = archive_entry_new();
            archive_entry_set_pathname(header, entry.name.toUtf8().constData());
            archive_entry_set_perm(header, entry.mode);
            switch (entry.kind) {
            case Entry::Kind::file:
                archive_entry_set_filetype(header, AE_IFREG);
                // Tar stores the size in the header, ahead of the data, so it must be set before
                // the header is written.
                archive_entry_set_size(header, entry.content.size());
                break;
            case Entry::Kind::folder:
                archive_entry_set_filetype(header, AE_IFDIR);
                break;
            case Entry::Kind::symlink:
                archive_entry_set_filetype(header, AE_IFLNK);
                archive_entry_set_symlink(header, entry.content.constData());
                break;
            case Entry::Kind::hardlink:
                // A hard link has no file type of its own: it is a regular file entry with a link
                // target, and no data follows it.
                archive_entry_set_filetype(header, AE_IFREG);
                archive_entry_set_hardlink(header, entry.content.constData());
                break;
            }
            archive_write_header(out, header);
            if (entry.kind == Entry::Kind::file)
                archive_write_data(out, entry.content.constData(), size_t(entry.content.size()));
            archive_entry_free(header);
        }
        // Closing writes the end of the archive, so used is final only after this and the buffer
        // can be cut to it only then.
        archive_write_close(out);
        archive_write_free(out);
        bytes.truncate(qsizetype(used));
        return bytes;
    }

    // An archive's Info.plist labelled with these versions, as a release build writes it.
    static QByteArray infoPlist(const QString &version, const QString &shortVersion)
    {
        // Both versions go in unescaped, so they must not contain XML markup characters such as &
        // or <.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleShortVersionString</key><string>"
               + shortVersion.toUtf8() + "</string><key>CFBundleVersion</key><string>" + version.toUtf8() + "</string></dict></plist>\n";
    }

    // A feed of one item offering archive bytes at archiveAddress.
    static QByteArray feed(const QString &version, const QString &shortVersion, const QString &archiveAddress, const QByteArray &archive)
    {
        // The length and hash are computed from the archive passed in, so they match only those
        // exact bytes. The strings go in unescaped and must not contain quotes or backslashes.
        return "{\"items\":[{\"version\":\"" + version.toUtf8() + "\",\"shortVersion\":\"" + shortVersion.toUtf8() + "\",\"archive\":\""
               + archiveAddress.toUtf8() + "\",\"length\":" + QByteArray::number(archive.size()) + ",\"sha256\":\""
               + QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex() + "\",\"notes\":\"Faster.\"}]}";
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
};
