#pragma once

#include <QImage>
#include <QSize>
#include <QtPlugin>

#include <optional>

class QAbstractScrollArea;
class QIODevice;

// A PDF's pages in a view of their own, one under the other, fitted to its width.
class PdfPages {
public:
    virtual ~PdfPages() = default;
    // The view itself; whoever places it owns it, and this goes with it.
    virtual QAbstractScrollArea *widget() = 0;
    // Shows the PDF on the device, which must stay open while it shows; no when the device holds
    // no PDF that can be read, which leaves the view empty.
    virtual bool show(QIODevice &device) = 0;
    // Lets go of the PDF shown.
    virtual void close() = 0;
};

// What the program needs of the PDF engine. The engine lives in a plugin of its own, loaded with
// the first PDF drawn or shown, so that a run that shows none maps none of the engine's
// libraries.
class PdfPlugin {
public:
    virtual ~PdfPlugin() = default;

    // Page 1 of the PDF on the device, fitted into the size with its proportions kept, on white;
    // none when the device holds no PDF that can be read.
    virtual std::optional<QImage> firstPage(QIODevice &device, QSize size) = 0;
    // A new view of pages, showing nothing yet.
    virtual PdfPages *pages() = 0;
};

#define PdfPlugin_iid "com.pemvar.quillory.PdfPlugin/1"
Q_DECLARE_INTERFACE(PdfPlugin, PdfPlugin_iid)
