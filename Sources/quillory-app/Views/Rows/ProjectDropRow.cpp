#include "Views/Rows/ProjectDropRow.h"

#include "Model/AppModel.h"
#include "Model/DropProvider.h"
#include "Model/MimeDropProvider.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"

#include <QMimeData>

ProjectDropRow::ProjectDropRow(AppModel &model, Project project) : model(&model), project(std::move(project)) {}

QString ProjectDropRow::symbol() const
{
    return model && model->privacy().privateIDs().contains(project.id) ? QStringLiteral("lock") : QStringLiteral("rectangle.stack");
}

bool ProjectDropRow::accepts(const QMimeData &data)
{
    return data.hasFormat(DropProvider::itemType) || data.hasUrls() || data.hasText();
}

bool ProjectDropRow::drop(const QMimeData &data) const
{
    if (!model || !accepts(data))
        return false;
    return model->projectBook().takeDrop(MimeDropProvider::providers(data), project.id);
}
