#pragma once

#include "Views/Projects/AddToProject.h"

#include <QDialog>

class AddResults;
class QLabel;
class QLineEdit;
class QPushButton;
struct RowParts;

// The window-modal sheet that finds anything in the index and adds it to a project, one row at
// a time: it searches again at each keystroke, and a row's "Add" turns into "Added" at once.
// Done, or Return, closes it; what was added stays.
class AddToProjectSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 520;
    static constexpr int sheetHeight = 440;

    AddToProjectSheet(const AddToProject::Parts &parts, const RowParts &rows, const Project &project, QWidget *parent = nullptr);

    QLineEdit *field() const { return search; }
    AddResults &results() const { return *list; }
    QString footerText() const;

private:
    void find();

    AddToProject sheet;
    QLineEdit *search;
    AddResults *list;
    QLabel *footer;
};
