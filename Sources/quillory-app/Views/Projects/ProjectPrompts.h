#pragma once

#include "Index/Project.h"
#include "Model/ProjectPrompt.h"
#include "Model/SavedTabs.h"

#include <QObject>
#include <QPointer>

#include <optional>

class ProjectBook;
class QDialog;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QWidget;

// The questions the window asks about a project, each a window-modal dialog that shows while
// its property of the model is set: the name of a new project or a new name (projectPrompt),
// the confirmation of a delete (deletingProject), and whether to close the Safari window whose
// tabs were saved (savedTabs). However a dialog closes, its property is cleared; when anyone
// clears the property, the dialog closes.
class ProjectPrompts final : public QObject {
    Q_OBJECT

public:
    ProjectPrompts(ProjectBook &projects, QWidget *window);

    static QString nameTitle(const std::optional<ProjectPrompt> &prompt);
    static QString nameButton(const std::optional<ProjectPrompt> &prompt);
    static QString nameMessage(const std::optional<ProjectPrompt> &prompt, bool mirrored);
    static bool canCommit(const QString &name);
    static QString deleteTitle(const std::optional<Project> &project);
    static QString deleteMessage(int members, bool mirrored);
    // The project's name is "the project" when it is gone.
    static QString savedTitle(const std::optional<SavedTabs> &saved, const std::optional<QString> &project);
    static QString savedMessage();

    QDialog *namePrompt() const { return nameDialog; }
    QLineEdit *nameField() const { return field; }
    QPushButton *commitButton() const { return commit; }
    QMessageBox *deleteConfirmation() const { return deleteDialog; }
    QMessageBox *savedTabsAlert() const { return savedDialog; }

private:
    void followPrompt();
    void showNameTexts();
    void followDeleting();
    void followSaved();

    QPointer<ProjectBook> projects;
    QDialog *nameDialog;
    QLabel *message;
    QLineEdit *field;
    QPushButton *commit;
    QMessageBox *deleteDialog;
    QMessageBox *savedDialog;
    // The prompt the field was last filled for.
    std::optional<QUuid> shownID;
};
