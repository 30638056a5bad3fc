#include "Demo/DemoFiles.h"

#include "Connectors/TempFolder.h"
#include "Demo/DemoPhoto.h"
#include "FileWrite.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cerrno>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace {

bool exists(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The folder itself, not a link, made 0700 when missing.
bool makeFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A new file, never over one that is there: written under a fresh name beside it, then
// renamed without replacing, so a run that dies leaves no half-written file under the name.
void save(const QString &path, const std::function<QByteArray()> &make)
{
    if (exists(path))
        return;
    const QByteArray bytes = make();
    if (!bytes.isEmpty())
        FileWrite::create(path, bytes);
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, 85))
        return {};
    return bytes;
}

// Three bars and their caption lines, like a screenshot of a size chart.
QImage chart()
{
    constexpr double w = 480, h = 360;
    QImage image(QSize(int(w), int(h)), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, w, h), QColor::fromRgbF(0.97f, 0.97f, 0.97f));
    const QColor bar = QColor::fromRgbF(0.16f, 0.16f, 0.16f), caption = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    // Heights from the bottom edge, as the chart is laid out.
    constexpr std::pair<double, double> bars[]{{236, 0.42}, {152, 0.62}, {68, 0.82}};
    for (const auto &[y, f] : bars) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(48, h - y - 30, w * f, 30), 4, 4);
        painter.fillPath(rounded, bar);
        painter.fillRect(QRectF(48, h - (y - 14) - 5, w * f * 0.5, 5), caption);
    }
    return image;
}

// A letterhead, two paragraphs of grey lines and a signature line on one US Letter page.
QByteArray letter()
{
    constexpr double pageHeight = 792;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QSizeF(612, pageHeight), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(72);
        QPainter painter;
        if (!painter.begin(&pdf))
            return {};
        // Rectangles given from the page's bottom edge.
        const auto fill = [&](double x, double y, double width, double height, const QColor &colour) {
            painter.fillRect(QRectF(x, pageHeight - y - height, width, height), colour);
        };
        fill(72, 690, 180, 22, QColor::fromRgbF(0.18f, 0.31f, 0.69f));
        constexpr double widths[]{468, 452, 460, 300};
        for (int i = 0; i < 16; ++i)
            fill(72, 620 - 22 * i - (i >= 8 ? 30 : 0), widths[i % 4], 8, QColor::fromRgbF(0.75f, 0.75f, 0.75f));
        fill(72, 150, 200, 1.5, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
        painter.end();
    }
    return bytes;
}

} // namespace

QString DemoFiles::folder()
{
    static const QString path = []() -> QString {
        try {
            return TempFolder::ensurePath() + QStringLiteral("/quillory-demo/files");
        } catch (const std::system_error &) {
            return {};
        }
    }();
    return path;
}

void DemoFiles::write()
{
    if (!folder().isEmpty())
        write(folder());
}

void DemoFiles::write(const QString &into)
{
    const qsizetype cut = into.lastIndexOf(QLatin1Char('/'));
    if (cut > 0 && !exists(into) && !makeFolder(into.left(cut)))
        return;
    if (!makeFolder(into))
        return;
    for (int n : {41, 42, 43, 44, 45, 50}) {
        const QString name = QStringLiteral("IMG_20") + QString::number(n) + QStringLiteral(".jpg");
        save(into + QLatin1Char('/') + name, [n] {
            return encoded(DemoPhoto::image(QStringLiteral("photos:demo-") + QString::number(n)).render(), "JPEG");
        });
    }
    save(into + QStringLiteral("/Bracket sizes.png"), [] { return encoded(chart(), "PNG"); });
    save(into + QStringLiteral("/Lease renewal 2027.pdf"), letter);
}
