// Site icons: the icon file's directory and the picture readers behind it.
#include "FuzzTarget.h"

#include "Views/Cover/FaviconDecoder.h"

#include <QImageReader>

#include <cstdio>
#include <cstdlib>

namespace {

// The largest picture decode lets through takes 256 by 256 pixels of 8 bytes (a 16-bit PNG):
// half a megabyte. Under a limit of 1 MB, a reader that says it was asked for more was handed a
// picture that should have been refused from its header.
void watchTheReaders()
{
    // The icon reader is one of Qt's image format plugins: without it half the ground goes
    // unfuzzed, so a missing one stops the run.
    if (!QImageReader::supportedImageFormats().contains("ico")) {
        std::fprintf(stderr, "Qt's image format plugins were not found: no icon reader\n");
        std::abort();
    }
    QImageReader::setAllocationLimit(1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (text.contains(QLatin1String("allocation limit"))) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            std::abort();
        }
    });
}

} // namespace

QUILLORY_FUZZ_TARGET(Favicon)
{
    [[maybe_unused]] static const bool watched = (watchTheReaders(), true);
    if (const auto image = Favicons::decode(input)) {
        if (image->isNull() || image->width() > Favicons::maxSide || image->height() > Favicons::maxSide)
            std::abort();
    }
}
