/*
 * Loads the PDF engine's plugin once and answers with the same pointer from then on.
 */
#include "PdfEngine.h"

#include "Plugins.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(pdfLog, "com.pemvar.quillory.pdf", QtInfoMsg)

} // namespace

PdfPlugin *PdfEngine::plugin()
{
    // The failure is caught inside the initializer, so null is kept too and later calls neither
    // retry nor log again.
    static PdfPlugin *const loaded = []() -> PdfPlugin * {
        try {
            return &Plugins::instance<PdfPlugin>(QLatin1String(pluginFile), Plugins::folders(), QStringLiteral("the PDF engine"));
        } catch (const TextError &error) {
            qCWarning(pdfLog).noquote() << error.message() + QStringLiteral("; no PDF is drawn");
        }
        return nullptr;
    }();
    return loaded;
}
