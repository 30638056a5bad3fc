/*
 * Opens PDFs from a device, either to draw page 1 as an image or to show all pages in a scrolling
 * view. Both paths accept a document only once its status is Ready right after load, so one still
 * loading counts as failed.
 */
#include "PdfRenderer.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>

namespace {

// A document's pages in Qt's PDF view, which holds the document.
class PagesView final : public QPdfView, public PdfPages {
public:
    // The document is a child of the view and is deleted with it.
    PagesView() : QPdfView(nullptr), document(new QPdfDocument(this))
    {
        setDocument(document);
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
    }

    QAbstractScrollArea *widget() override { return this; }

    bool show(QIODevice &device) override
    {
        document->load(&device);
        if (document->status() == QPdfDocument::Status::Ready)
            return true;
        document->close();
        return false;
    }

    void close() override { document->close(); }

private:
    QPdfDocument *document;
};

} // namespace

std::optional<QImage> PdfRenderer::firstPage(QIODevice &device, QSize size)
{
    QPdfDocument document;
    document.load(&device);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return std::nullopt;
    const QSizeF page = document.pagePointSize(0);
    if (page.isEmpty())
        return std::nullopt;
    // A 600x800 page asked for at 256x256 gives 192x256. A very narrow page could round to width
    // 0, hence the minimum of 1.
    const QSize fit = page.scaled(QSizeF(size), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    const QImage drawn = document.render(0, fit);
    if (drawn.isNull())
        return std::nullopt;
    // A page has no background of its own.
    QImage image(drawn.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The temporary painter ends with this statement, before the image is returned.
    QPainter(&image).drawImage(0, 0, drawn);
    return image;
}

PdfPages *PdfRenderer::pages()
{
    return new PagesView;
}
