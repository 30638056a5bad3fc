#pragma once

#include "PdfPlugin.h"

#include <QObject>

// The PDF engine behind thumbnails and the preview panel: page 1 of a file drawn, and views of
// whole documents.
class PdfRenderer final : public QObject, public PdfPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PdfPlugin_iid)
    Q_INTERFACES(PdfPlugin)
public:
    std::optional<QImage> firstPage(QIODevice &device, QSize size) override;
    PdfPages *pages() override;
};
