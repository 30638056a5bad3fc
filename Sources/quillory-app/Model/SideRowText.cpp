/*
 * Turns a sidebar section into one line of text: rows takes the section's rows from the layouts,
 * and name words each one, looking folders up in the layout and projects in the book.
 */
#include "Model/SideRowText.h"

#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"

QString SideRowText::name(const SideLayouts &sidebar, const ProjectBook &book, SideSection section, const SideLayout::Row &row)
{
    if (row.isFolder()) {
        const std::optional<SideLayout::Folder> folder = sidebar.sideLayout(section).folder(row.key);
        return QLatin1Char('[') + (folder ? folder->name : QStringLiteral("?")) + QLatin1Char(']');
    }
    if (section == SideSection::projects) {
        const std::optional<Project> named = book.project(row.key);
        return named ? named->name : row.key;
    }
    return row.key;
}

QString SideRowText::rows(const SideLayouts &sidebar, const ProjectBook &book, SideSection section)
{
    QStringList shown;
    // At depth 2 a folder named Work reads as four blanks and "[Work]".
    for (const SideLayout::Row &row : sidebar.sideRows(section))
        shown.append(QString(row.depth * 2, QLatin1Char(' ')) + name(sidebar, book, section, row));
    return shown.join(QStringLiteral(" | "));
}
