#include "Index/IndexOpener.h"

#include "CloudSync/CloudHold.h"
#include "FileWrite.h"
#include "Index/Index.h"
#include "Index/IndexFiles.h"
#include "Index/IndexKey.h"
#include "SecureRandom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(indexLog, "com.pemvar.quillory.index")

namespace {

void removeWithCompanions(const QString &path)
{
    for (const QString &suffix : IndexFiles::all())
        QFile::remove(path + suffix);
}

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Moves an index whose key is lost, with its companions, to "<name>.lost-<time>" beside it, so
// that nothing is destroyed; answers the new name. The companions go first: a write-ahead log
// left behind would be replayed into the new index.
QString moveAside(const QString &folder, const QString &name)
{
    const QString stamp = Date::now().toDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString lost;
    for (int attempt = 1;; ++attempt) {
        lost = name + QStringLiteral(".lost-") + stamp + (attempt > 1 ? QStringLiteral("-%1").arg(attempt) : QString());
        const QString base = folder + u'/' + lost;
        if (std::none_of(IndexFiles::all().cbegin(), IndexFiles::all().cend(),
                         [&](const QString &suffix) { return exists(base + suffix); }))
            break;
    }
    for (const QString &suffix : IndexFiles::all()) {
        const QString from = folder + u'/' + name + suffix;
        if (!exists(from) || FileWrite::moveNoReplace(from, folder + u'/' + lost + suffix))
            continue;
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (!suffix.isEmpty() && QFile::remove(from))
            continue;
        throw IndexError(QStringLiteral("the index without its key can't be moved aside: ") + reason);
    }
    return lost;
}

} // namespace

const QLoggingCategory &IndexOpener::log()
{
    return indexLog();
}

IndexOpener::Opened IndexOpener::open(const QString &folder, bool demo)
{
    return open(folder, demo, [](const QString &cloud) { CloudHold::begin(cloud); });
}

IndexOpener::Opened IndexOpener::open(const QString &folder, bool demo, const HoldStarter &beginHold)
{
    // Nothing is read, made or removed for a folder that can never hold the index: a key made
    // now would outlive the failure.
    const QFileInfo folderInfo(folder);
    if ((folderInfo.exists() || folderInfo.isSymLink()) && !folderInfo.isDir())
        throw IndexError(QStringLiteral("the support folder is not a folder: ") + folder);

    const QDir dir(folder);
    if (demo) {
        removeWithCompanions(dir.filePath(QStringLiteral("demo.db")));
        removeWithCompanions(dir.filePath(QStringLiteral("demo.sqlite")));
        QByteArray key(IndexKey::length, '\0');
        // The demo index must be unreadable once the process ends, so never a known key.
        if (SecureRandom::fill(key) != 0)
            QRandomGenerator::system()->generate(key.begin(), key.end());
        return {checked(std::make_unique<Index>(dir.filePath(QStringLiteral("demo.db")), key, Index::Kept::thisRunOnly)),
                std::nullopt};
    }

    const QString encrypted = dir.filePath(QStringLiteral("index.db"));
    const QString plain = dir.filePath(QStringLiteral("index.sqlite"));
    const QString cloud = dir.filePath(QStringLiteral("cloud"));
    std::optional<QString> notice;

    std::optional<QByteArray> key = IndexKey::read();
    if (!key) {
        if (exists(encrypted)) {
            // Only a keyring that definitely has no key gets here; the file can never be read
            // again, but it is kept aside rather than destroyed.
            beginHold(cloud);
            const QString lost = moveAside(folder, QStringLiteral("index.db"));
            qCCritical(indexLog).noquote() << "index key missing; encrypted index moved aside to" << lost;
            notice = lostKeyNotice;
        }
        key = IndexKey::make();
        qCInfo(indexLog) << "index key made";
    }

    if (exists(plain)) {
        if (exists(encrypted)) {
            removeWithCompanions(plain);
        } else if (Index::isPlain(plain)) {
            Index::encrypt(plain, encrypted, *key);
            qCInfo(indexLog) << "plain index moved into the encrypted file";
        }
    }

    if (!exists(encrypted))
        beginHold(cloud);

    std::unique_ptr<Index> index = checked(std::make_unique<Index>(encrypted, *key));
    qCInfo(indexLog).noquote() << "index open, encrypted with SQLCipher" << index->cipherVersion();
    return {std::move(index), notice};
}

void IndexOpener::prepareCipher()
{
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
    // What it fetches and seeds stays for every thread; a failure here fails again, and is
    // reported, where the index asks for the same.
    unsigned char byte = 0;
    (void)RAND_bytes(&byte, 1);
    EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    EVP_MD_free(EVP_MD_fetch(nullptr, "SHA512", nullptr));
    EVP_MAC_free(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
}

std::unique_ptr<Index> IndexOpener::checked(std::unique_ptr<Index> index)
{
    if (index->cipherVersion().isEmpty())
        throw IndexError(QStringLiteral("SQLCipher is not in use"));
    if (Index::isPlain(index->path()))
        throw IndexError(QStringLiteral("the index is not encrypted"));
    return index;
}
