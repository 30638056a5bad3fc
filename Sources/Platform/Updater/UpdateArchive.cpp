/*
 * Unpacks an update archive through libarchive, whose functions are looked up at run time, and
 * checks that the result looks like an installed version. extract reads one entry at a time: it
 * tests the count, name, type and size, rewrites the path and mode, and only then lets the disk
 * writer create anything. Data is counted again as it arrives, against the same limit. Failures
 * come back as an UpdateError: refused for content that breaks the rules, broken for an error
 * libarchive reports, stopped for a cancelled run. What was written before a failure stays in the
 * destination.
 */
#include "UpdateArchive.h"

#include "SystemLibrary.h"
#include "TextError.h"

#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <variant>

#include <sys/stat.h>

namespace {

// libarchive is opened with the first update unpacked.
struct ArchiveFunctions {
    // Declared first because members are initialised in order, and the functions below come out of
    // this library.
    SystemLibrary library{QUILLORY_ARCHIVE_LIBRARY};
    SYSTEM_FUNCTION(archive_read_free);
    SYSTEM_FUNCTION(archive_write_free);
    SYSTEM_FUNCTION(archive_error_string);
    SYSTEM_FUNCTION(archive_errno);
    SYSTEM_FUNCTION(archive_read_new);
    SYSTEM_FUNCTION(archive_write_disk_new);
    SYSTEM_FUNCTION(archive_read_support_filter_all);
    SYSTEM_FUNCTION(archive_read_support_format_tar);
    SYSTEM_FUNCTION(archive_read_support_format_zip);
    SYSTEM_FUNCTION(archive_write_disk_set_options);
    SYSTEM_FUNCTION(archive_read_open_filename);
    SYSTEM_FUNCTION(archive_read_next_header);
    SYSTEM_FUNCTION(archive_entry_pathname);
    SYSTEM_FUNCTION(archive_entry_filetype);
    SYSTEM_FUNCTION(archive_entry_hardlink);
    SYSTEM_FUNCTION(archive_entry_symlink);
    SYSTEM_FUNCTION(archive_entry_size);
    SYSTEM_FUNCTION(archive_entry_set_pathname_utf8);
    SYSTEM_FUNCTION(archive_entry_perm);
    SYSTEM_FUNCTION(archive_entry_set_perm);
    SYSTEM_FUNCTION(archive_write_header);
    SYSTEM_FUNCTION(archive_read_data_block);
    SYSTEM_FUNCTION(archive_write_data_block);
    SYSTEM_FUNCTION(archive_write_finish_entry);
    SYSTEM_FUNCTION(archive_filter_bytes);
    SYSTEM_FUNCTION(archive_write_close);
};

UpdateError unpackFailed(const UpdateError &reason)
{
    return UpdateError::of(UpdateError::badArchive, QStringLiteral("The update archive could not be unpacked."), reason);
}

// The functions, or the failure to find them as an update that cannot be unpacked.
std::variant<const ArchiveFunctions *, UpdateError> archives()
{
    try {
        // If the constructor throws, the static stays unmade and the next call tries again; once
        // made, it is shared by later calls.
        static const ArchiveFunctions functions;
        return &functions;
    } catch (const TextError &error) {
        UpdateError reason;
        reason.description = error.message();
        reason.domain = QStringLiteral("libarchive");
        return unpackFailed(reason);
    }
}

using Reader = std::unique_ptr<struct archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<struct archive, decltype(&archive_write_free)>;

UpdateError refused(const QString &why)
{
    return UpdateError::of(UpdateError::badArchive, QStringLiteral("The update archive is not safe to install: ") + why);
}

// archive must be the handle the failed call was made on, reader or writer, since libarchive keeps
// the error text and number on each handle. The text is copied here, before the handle is freed on
// the caller's return.
UpdateError broken(const ArchiveFunctions &libarchive, struct archive *archive)
{
    const char *text = libarchive.archive_error_string(archive);
    UpdateError reason;
    reason.description = text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown failure");
    reason.domain = QStringLiteral("libarchive");
    reason.code = libarchive.archive_errno(archive);
    return unpackFailed(reason);
}

UpdateError stopped()
{
    return UpdateError::of(UpdateError::cancelled, QStringLiteral("Unpacking the update was stopped."));
}

} // namespace

// Splits at "/" and judges each part: "./bin/quillory" gives "bin/quillory", "bin/" gives "bin"
// and "./" gives "". "a//b" has an empty part in the middle and is turned down, and so is
// "a/../b", although it would end up inside.
std::optional<QString> UpdateArchive::inside(const char *raw)
{
    if (!raw)
        return std::nullopt;
    const QString name = QString::fromUtf8(raw);
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return std::nullopt;
    QStringList kept;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part == QLatin1String(".") || (part.isEmpty() && i == parts.size() - 1))
            continue;
        if (part.isEmpty())
            return std::nullopt;
        kept.append(part);
    }
    return kept.join(QLatin1Char('/'));
}

std::optional<UpdateError> UpdateArchive::extract(const QString &archive, const QString &destination,
                                                  const std::function<void(double)> &progress, qint64 limit,
                                                  std::stop_token stop)
{
    const auto found = archives();
    if (const UpdateError *failure = std::get_if<UpdateError>(&found))
        return *failure;
    const ArchiveFunctions &libarchive = *std::get<const ArchiveFunctions *>(found);
    // At least 1, so that an empty or missing file does not make the progress division one by
    // zero.
    const double total = double(std::max<qint64>(QFileInfo(archive).size(), 1));
    // Both handles free themselves, which lets every early return below leave without cleaning up.
    const Reader in(libarchive.archive_read_new(), libarchive.archive_read_free);
    const Writer out(libarchive.archive_write_disk_new(), libarchive.archive_write_free);
    if (!in || !out)
        return unpackFailed(UpdateError::system(ENOMEM));
    // Any compression libarchive knows is accepted, but only the tar and zip formats are switched
    // on; an archive of another format fails to open or read.
    libarchive.archive_read_support_filter_all(in.get());
    libarchive.archive_read_support_format_tar(in.get());
    libarchive.archive_read_support_format_zip(in.get());
    // Names are checked above before the folder is put in front of them; an absolute name
    // never gets that far, and the folder itself is absolute.
    libarchive.archive_write_disk_set_options(out.get(),
                                              ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_PERM);
    if (libarchive.archive_read_open_filename(in.get(), QFile::encodeName(archive).constData(), 1 << 16) != ARCHIVE_OK)
        return broken(libarchive, in.get());

    // Unpacked bytes of all files together, not of the current one.
    qint64 written = 0;
    int entries = 0;
    for (;;) {
        // Asked here as well as in the data loop, so that an archive of many folders or empty
        // files can be stopped too.
        if (stop.stop_requested())
            return stopped();
        struct archive_entry *entry = nullptr;
        const int status = libarchive.archive_read_next_header(in.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // Even a mere warning from libarchive ends the run, as anything but ARCHIVE_OK does.
        if (status != ARCHIVE_OK)
            return broken(libarchive, in.get());
        // Every header counts, folders and "./" included: with a limit of 100000 the 100001st
        // entry is refused.
        if (++entries > entryLimit)
            return refused(QStringLiteral("it holds too many files."));
        const std::optional<QString> name = inside(libarchive.archive_entry_pathname(entry));
        if (!name)
            return refused(QStringLiteral("an entry leaves its folder."));
        const mode_t type = libarchive.archive_entry_filetype(entry);
        // A hard link can carry the type of a regular file, so the type test alone would let it
        // through.
        const bool link = libarchive.archive_entry_hardlink(entry) || libarchive.archive_entry_symlink(entry);
        if (link || (type != AE_IFREG && type != AE_IFDIR))
            return refused(QStringLiteral("an entry is not a plain file or folder."));
        // The entry stands for the destination itself, which exists already; skipping it leaves
        // that folder's mode alone.
        if (name->isEmpty())
            continue;
        const la_int64_t entrySize = libarchive.archive_entry_size(entry);
        // Compared with what is left rather than by adding, so a huge declared size cannot
        // overflow the sum. With a limit of 1000 and 900 written, an entry of 101 bytes is refused
        // before its file is created.
        if (type == AE_IFREG && (entrySize < 0 || entrySize > limit - written))
            return refused(QStringLiteral("it unpacks to more than Quillory allows."));
        libarchive.archive_entry_set_pathname_utf8(entry, (destination + QLatin1Char('/') + *name).toUtf8().constData());
        // Read and execute for the owner as the archive says; writable by the owner alone.
        const mode_t mode = libarchive.archive_entry_perm(entry);
        // The owner can read and write every file whatever the archive says; only the owner's run
        // bit is taken from it. So 0755 becomes 0700, 0644 becomes 0600, and set-user-ID, group
        // and other bits are dropped.
        libarchive.archive_entry_set_perm(entry, type == AE_IFDIR ? 0700 : (0600 | (mode & S_IXUSR)));
        if (libarchive.archive_write_header(out.get(), entry) != ARCHIVE_OK)
            return broken(libarchive, out.get());
        if (type == AE_IFREG) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                if (stop.stop_requested())
                    return stopped();
                // offset is the block's place within the file and is passed on to the writer, so
                // the gaps of a sparse file stay where they belong.
                const int read = libarchive.archive_read_data_block(in.get(), &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read != ARCHIVE_OK)
                    return broken(libarchive, in.get());
                // The size in the header is only a claim, and an entry without one reads as 0, so
                // the real bytes are added up. This comes before the write, so the block that
                // passes the limit never reaches the disk.
                written += qint64(size);
                if (written > limit)
                    return refused(QStringLiteral("it unpacks to more than Quillory allows."));
                if (libarchive.archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK)
                    return broken(libarchive, out.get());
            }
        }
        if (libarchive.archive_write_finish_entry(out.get()) != ARCHIVE_OK)
            return broken(libarchive, out.get());
        // Filter -1 counts the bytes taken from the archive file, still compressed, which is what
        // total measures: 5 MB read of 20 MB gives 0.25. It is reported once per entry, so a large
        // file moves it in one jump.
        if (progress)
            progress(std::min(1.0, double(libarchive.archive_filter_bytes(in.get(), -1)) / total));
    }
    // The disk writer puts off some work, such as folder permissions, until it is closed, so an
    // error can still turn up here.
    if (libarchive.archive_write_close(out.get()) != ARCHIVE_OK)
        return broken(libarchive, out.get());

    const QFileInfo program(destination + QStringLiteral("/bin/quillory"));
    const QFileInfo info(destination + QStringLiteral("/Info.plist"));
    // isFile follows links, hence the separate question about a link.
    if (!program.isFile() || program.isSymLink())
        return UpdateError::of(UpdateError::badArchive, QStringLiteral("The update archive lacks bin/quillory."));
    if (!program.isExecutable())
        return UpdateError::of(UpdateError::badArchive,
                               QStringLiteral("The update archive's bin/quillory cannot be run: it lacks its run bit (chmod +x)."));
    if (!info.isFile() || info.isSymLink())
        return UpdateError::of(UpdateError::badArchive, QStringLiteral("The update archive lacks Info.plist."));
    // The last entry may end before the archive file does, so the full share is reported on its
    // own.
    if (progress)
        progress(1.0);
    return std::nullopt;
}
