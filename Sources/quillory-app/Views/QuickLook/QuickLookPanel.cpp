/*
 * Fills a single shared window whose stack of faces shows one file at a time. preview() and step()
 * set the current URL and hand over to load(), which empties the old faces, opens the file, works
 * out its type, and fills the matching face or falls back to showPlain(). The PDF face is made
 * only when a PDF first comes up, and its file stays open as long as the view reads from it. The
 * holder is the object whose files are on show; release() tells it when another owner takes over
 * or the panel closes.
 */
#include "Views/QuickLook/QuickLookPanel.h"

#include "Connectors/DiskAccess.h"
#include "PdfEngine.h"
#include "Thumbnailer.h"
#include "Views/Parts/RasterBands.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QuickLookPanel *made = nullptr;

// In logical pixels: load() multiplies by the screen's ratio, so at ratio 2 a picture is drawn
// into 1760 by 1280.
constexpr QSize pictureRoom(880, 640);

} // namespace

QuickLookPanel &QuickLookPanel::shared()
{
    if (!made) {
        made = new QuickLookPanel;
        // Without this a deleted panel would leave a dangling pointer behind, and exists() would
        // go on answering true.
        QObject::connect(made, &QObject::destroyed, [] { made = nullptr; });
    }
    return *made;
}

bool QuickLookPanel::exists()
{
    return made != nullptr;
}

QuickLookPanel::QuickLookPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool), faces(new QStackedWidget(this)), picture(new QLabel), text(new QPlainTextEdit),
      plainIcon(new QLabel), plain(new QLabel)
{
    setObjectName(QStringLiteral("quickLook"));
    // Leaves the panel out of the windows Qt counts when it decides whether the last one has
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The panel keeps the keys: nothing inside takes focus.
    setFocusPolicy(Qt::StrongFocus);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setAlignment(Qt::AlignCenter);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    RasterBands::drawInBands(*text->verticalScrollBar());
    auto *plainPage = new QWidget;
    auto *plainLayout = new QVBoxLayout(plainPage);
    plainLayout->addStretch();
    plainLayout->addWidget(plainIcon, 0, Qt::AlignHCenter);
    plainLayout->addWidget(plain, 0, Qt::AlignHCenter);
    plainLayout->addStretch();
    plain->setAlignment(Qt::AlignCenter);
    plain->setTextFormat(Qt::PlainText);
    // The plain page must go in last: pdfPages() inserts in front of it and showPlain() picks the
    // last index.
    for (QWidget *face : {static_cast<QWidget *>(picture), static_cast<QWidget *>(text), plainPage}) {
        face->setFocusPolicy(Qt::NoFocus);
        faces->addWidget(face);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(faces);
    resize(720, 560);
}

void QuickLookPanel::preview(const QList<QUrl> &set, const QUrl &file, QObject *owner)
{
    // The old owner hears of its release while the panel still holds its files; the same owner
    // moving to another file hears nothing.
    if (holder && holder != owner)
        release();
    holder = owner;
    urls = set.contains(file) ? set : QList<QUrl>{file};
    current = file;
    load();
    show();
    raise();
    activateWindow();
    setFocus();
}

void QuickLookPanel::closeFor(QObject *owner)
{
    // The null check matters: an idle panel has a null holder, which a null owner would otherwise
    // match.
    if (owner && holder == owner)
        close();
}

void QuickLookPanel::step(int by)
{
    // After a close both the set and the current URL are empty, so this finds nothing and the
    // clamp below never sees an empty range.
    const qsizetype at = urls.indexOf(current);
    if (at < 0)
        return;
    // With three files and the last one shown, a step of 1 gives 3, clamped back to 2, and nothing
    // is loaded again.
    const qsizetype next = std::clamp<qsizetype>(at + by, 0, urls.size() - 1);
    if (next == at)
        return;
    current = urls[next];
    load();
}

QString QuickLookPanel::plainText() const
{
    return shownFace == Face::plain ? plain->text() : QString();
}

void QuickLookPanel::load()
{
    closePdf();
    picture->clear();
    text->clear();
    const QString path = current.toLocalFile();
    setWindowTitle(QFileInfo(path).fileName());
    std::unique_ptr<QFile> file = current.isLocalFile() ? DiskAccess::openForReading(path) : nullptr;
    if (!file) {
        showPlain(path, std::nullopt);
        return;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(path, file.get());
    const qint64 size = file->size();
    // Working out the type looks into the content, so the readers below start from a position set
    // back to the beginning.
    if (!file->seek(0)) {
        showPlain(path, size);
        return;
    }
    if (type.name().startsWith(QStringLiteral("image/"))) {
        // Drawn at the room's pixels, so a large photo is decoded small rather than whole.
        const qreal scale = devicePixelRatioF();
        if (std::optional<QImage> image = Thumbnailer::draw(*file, (QSizeF(pictureRoom) * scale).toSize())) {
            // Turns the device pixels back into logical ones: 1760 pixels at ratio 2 take up 880
            // on screen.
            image->setDevicePixelRatio(scale);
            picture->setPixmap(QPixmap::fromImage(*image));
            shownFace = Face::picture;
            faces->setCurrentWidget(picture);
            return;
        }
    } else if (type.inherits(QStringLiteral("application/pdf"))) {
        if (PdfPages *view = pdfPages(); view && view->show(*file)) {
            // Kept only once the view has taken the file; one it refuses is closed when load()
            // returns.
            pdfFile = std::move(file);
            shownFace = Face::pdf;
            faces->setCurrentWidget(view->widget());
            return;
        }
    } else if (type.name().startsWith(QStringLiteral("text/")) && size <= textLimit) {
        // Asks for one byte over the limit, so a file that grew after its size was taken is
        // noticed and shown plain rather than cut short.
        const QByteArray bytes = file->read(textLimit + 1);
        if (file->error() == QFileDevice::NoError && bytes.size() <= textLimit) {
            text->setPlainText(QString::fromUtf8(bytes));
            shownFace = Face::text;
            faces->setCurrentWidget(text);
            return;
        }
    }
    // Also reached when a picture, PDF or text matched its branch but could not be shown there.
    showPlain(path, size);
}

PdfPages *QuickLookPanel::pdfPages()
{
    if (pdf)
        return pdf;
    PdfPlugin *engine = PdfEngine::plugin();
    if (!engine)
        return nullptr;
    pdf = engine->pages();
    QAbstractScrollArea *view = pdf->widget();
    view->setFocusPolicy(Qt::NoFocus);
    RasterBands::drawInBands(*view->verticalScrollBar());
    // Before the plain face, which stands last.
    faces->insertWidget(faces->count() - 1, view);
    return pdf;
}

// The view lets go before the file is destroyed, since it reads from it. Calling this with no PDF
// open does no harm.
void QuickLookPanel::closePdf()
{
    if (pdf)
        pdf->close();
    pdfFile.reset();
}

void QuickLookPanel::showPlain(const QString &path, std::optional<qint64> size)
{
    const QMimeDatabase types;
    // Goes by the name alone, so a file that could not be opened still gets an icon and a kind.
    const QMimeType type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    plainIcon->setPixmap(icon.pixmap(128, 128));
    QStringList lines{QFileInfo(path).fileName()};
    if (size)
        lines << QLocale().formattedDataSize(*size);
    lines << type.comment();
    plain->setText(lines.join(QLatin1Char('\n')));
    shownFace = Face::plain;
    faces->setCurrentIndex(faces->count() - 1);
}

void QuickLookPanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        step(-1);
        return;
    case Qt::Key_Right:
        step(1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void QuickLookPanel::closeEvent(QCloseEvent *event)
{
    // Quick hide only hides the panel, keeping what it shows; a close ends the preview.
    QWidget::closeEvent(event);
    closePdf();
    urls.clear();
    current = QUrl();
    shownFace = Face::none;
    // Last, so an owner that answers the signal finds the panel already emptied.
    release();
}

void QuickLookPanel::release()
{
    // The holder is cleared before the signal goes out, so a slot that calls closeFor() does not
    // match again. An owner already destroyed reads as null here and gets no signal.
    QPointer<QObject> was = holder;
    holder = nullptr;
    if (was)
        emit released(was);
}
