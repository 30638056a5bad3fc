/*
 * Builds a modal dialog from an AppPanel, runs it, and turns the selected list rows back into
 * apps. Rows are matched to the panel's apps by position alone. The dialog lives on the stack and
 * owns the widgets added to its layout, so they are gone once the call returns.
 */
#include "Views/Parts/AppChooser.h"

#include "Views/Parts/RasterBands.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

std::optional<QList<Workspace::App>> AppChooser::choose(QWidget *parent, const AppPanel &panel)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("appChooser"));
    dialog.setWindowTitle(panel.title);
    dialog.setModal(true);
    auto *column = new QVBoxLayout(&dialog);
    auto *message = new QLabel(panel.message);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    column->addWidget(message);
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("apps"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RasterBands::drawInBands(*list->verticalScrollBar());
    // Row n must stay panel.apps[n]: the loop after exec reads the picks back by row number, so
    // sorting or filtering the list would answer with the wrong apps.
    for (const Workspace::App &app : panel.apps)
        list->addItem(app.name);
    column->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton *confirm = buttons->addButton(panel.prompt, QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog.resize(420, 480);
    // Accepting with no row selected answers an empty list, which callers can tell from the
    // nullopt of a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QList<Workspace::App> picked;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            picked << panel.apps[row];
    }
    return picked;
}
