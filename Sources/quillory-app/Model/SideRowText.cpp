#include "Model/SideRowText.h"

#include "Model/AppModel.h"
#include "Model/ProjectBook.h"

QString SideRowText::name(const AppModel &model, SideSection section, const SideLayout::Row &row)
{
    if (row.isFolder()) {
        const std::optional<SideLayout::Folder> folder = model.sideLayout(section).folder(row.key);
        return QLatin1Char('[') + (folder ? folder->name : QStringLiteral("?")) + QLatin1Char(']');
    }
    if (section == SideSection::projects) {
        const std::optional<Project> named = model.projectBook().project(row.key);
        return named ? named->name : row.key;
    }
    return row.key;
}

QString SideRowText::rows(const AppModel &model, SideSection section)
{
    QStringList shown;
    for (const SideLayout::Row &row : model.sideRows(section))
        shown.append(QString(row.depth * 2, QLatin1Char(' ')) + name(model, section, row));
    return shown.join(QStringLiteral(" | "));
}
