/*
 * Builds the dialog around AddToProject, which works out the rows, and AddResults, which paints
 * them and takes the clicks. Each edit of the search line runs find, which fills list and footer
 * from one result. An addition travels from the list's signal to the model, then back to the list
 * as a mark on the row.
 */
#include "Views/Projects/AddToProjectSheet.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/Placeholder.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Projects/AddResults.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

AddToProjectSheet::AddToProjectSheet(const AddToProject::Parts &parts, const RowParts &rows, const Project &project, QWidget *parent)
    : QDialog(parent), sheet(parts, project), search(new QLineEdit), list(new AddResults(rows)), footer(mutedLabel(QString(), 11.5))
{
    setObjectName(QStringLiteral("addToProject"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(sheet.title());
    setFixedSize(sheetWidth, sheetHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto *title = new QLabel(sheet.title());
    // The title holds the project's name; left to itself, QLabel could take markup in it for rich
    // text.
    title->setTextFormat(Qt::PlainText);
    title->setFont(pixelFont(15, QFont::DemiBold));
    title->setObjectName(QStringLiteral("addTitle"));
    column->addWidget(title);

    auto *searchRow = new QWidget;
    auto *row = new QHBoxLayout(searchRow);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);
    auto *glass = new QLabel;
    glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 14, Color::secondary(palette()), devicePixelRatioF()));
    setPlaceholder(*search, AddToProject::placeholder());
    search->setFrame(false);
    search->setObjectName(QStringLiteral("addSearch"));
    row->addWidget(glass);
    row->addWidget(search, 1);
    column->addWidget(new Panel(searchRow, 9, false));

    list->setMinimumHeight(280);
    // Always shown, so the rows keep their width and the buttons their place however many matches
    // there are.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RasterBands::drawInBands(*list->verticalScrollBar());
    column->addWidget(list, 1);

    auto *foot = new QHBoxLayout;
    footer->setObjectName(QStringLiteral("addFooter"));
    foot->addWidget(footer);
    foot->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("doneButton"));
    // As the default button it also answers Return typed in the search line, which closes the
    // sheet.
    done->setDefault(true);
    foot->addWidget(done);
    column->addLayout(foot);

    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(search, &QLineEdit::textChanged, this, &AddToProjectSheet::find);
    connect(list, &AddResults::addRequested, this, [this](const QString &id) {
        // Marks the row in place instead of searching again, so the list is not refilled under the
        // pointer.
        sheet.add(id);
        list->markAdded(id);
    });
    // With the search line still empty this leaves the list empty and puts the hint in the footer.
    find();
}

QString AddToProjectSheet::footerText() const
{
    return footer->text();
}

void AddToProjectSheet::find()
{
    const QList<AddToProject::Row> rows = sheet.rows(search->text());
    list->setResults(rows);
    footer->setText(AddToProject::footer(search->text(), rows.size()));
}

#include "moc_AddToProjectSheet.cpp"
