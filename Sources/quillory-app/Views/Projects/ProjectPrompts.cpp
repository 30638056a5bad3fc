/*
 * Shows three window-modal dialogs that mirror state kept in the ProjectBook: the name prompt, the
 * question before deleting, and the notice after saving tabs. Each change signal leads to a follow
 * method that sets the texts and opens or closes the dialog by whether its property is set. The
 * other way round, a button hands its answer to the book, and a dialog that finishes clears its
 * property if it is still set. The book is held through a QPointer, so the handlers do nothing
 * once it is gone.
 */
#include "Views/Projects/ProjectPrompts.h"

#include "Model/ProjectBook.h"
#include "Model/PageRefresh.h"
#include "Views/Parts/Placeholder.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A dialog that stays open while its property is set, closing its own way when it is cleared.
void follow(QDialog &dialog, bool set)
{
    // Acting only on a difference keeps the two directions from chasing each other. reject() emits
    // finished(), whose handler finds the property already cleared and leaves it alone.
    if (set && !dialog.isVisible())
        dialog.open();
    else if (!set && dialog.isVisible())
        dialog.reject();
}

// The texts of these boxes contain project names, so plain text is forced: a name such as
// "<b>Trip</b>" shows as typed and isn't read as markup.
QMessageBox *alert(QWidget *window, const QString &name)
{
    auto *box = new QMessageBox(window);
    box->setObjectName(name);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    return box;
}

} // namespace

ProjectPrompts::ProjectPrompts(ProjectBook &projects, QWidget *window)
    : QObject(window), projects(&projects), nameDialog(new QDialog(window)), message(new QLabel), field(new QLineEdit),
      deleteDialog(alert(window, QStringLiteral("deleteProjectDialog"))), savedDialog(alert(window, QStringLiteral("savedTabsAlert")))
{
    nameDialog->setObjectName(QStringLiteral("projectNamePrompt"));
    nameDialog->setWindowModality(Qt::WindowModal);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    setPlaceholder(*field, QStringLiteral("Name"));
    field->setObjectName(QStringLiteral("projectName"));
    auto *buttons = new QDialogButtonBox;
    commit = buttons->addButton(nameButton(std::nullopt), QDialogButtonBox::AcceptRole);
    commit->setObjectName(QStringLiteral("commitButton"));
    commit->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *column = new QVBoxLayout(nameDialog);
    column->addWidget(message);
    column->addWidget(field);
    column->addWidget(buttons);
    connect(field, &QLineEdit::textChanged, this, [this] { commit->setEnabled(canCommit(field->text())); });
    connect(commit, &QPushButton::clicked, this, [this] {
        // `this->projects` is the guarded member; the bare name would mean the constructor's
        // parameter. The click just passes on the answer, as typed and untrimmed. It doesn't close
        // the dialog, which stays open until followPrompt() finds no prompt.
        if (this->projects && canCommit(field->text()))
            this->projects->answerProjectPrompt(field->text());
    });
    connect(cancel, &QPushButton::clicked, nameDialog, &QDialog::reject);
    // Runs for Cancel and Escape as well as for a close that the book caused. Clearing the prompt
    // in the first case keeps the book from holding a prompt with no dialog; in the second there
    // is nothing left to clear.
    connect(nameDialog, &QDialog::finished, this, [this] {
        if (this->projects && this->projects->projectPrompt())
            this->projects->setProjectPrompt(std::nullopt);
    });
    // The field is filled anew only when the prompt changes after this.
    if (projects.projectPrompt())
        shownID = projects.projectPrompt()->id;
    PageRefresh::forward(projects, &ProjectBook::projectPromptChanged, this, [this] { followPrompt(); });

    QPushButton *remove = deleteDialog->addButton(QStringLiteral("Delete Project"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deleteButton"));
    QPushButton *keep = deleteDialog->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("cancelButton"));
    // Return and Escape both fall on Cancel, so deleting takes a deliberate choice of the other
    // button.
    deleteDialog->setDefaultButton(keep);
    deleteDialog->setEscapeButton(keep);
    // Announced before the box closes, so the project is still the one asked about.
    connect(deleteDialog, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton *button) {
        if (this->projects && button == remove)
            this->projects->answerDeletingProject();
    });
    // Comes after buttonClicked, so an answer has already reached the book by the time a property
    // that is still set is cleared.
    connect(deleteDialog, &QDialog::finished, this, [this] {
        if (this->projects && this->projects->deletingProject())
            this->projects->setDeletingProject(std::nullopt);
    });
    PageRefresh::forward(projects, &ProjectBook::deletingProjectChanged, this, [this] { followDeleting(); });

    QPushButton *close = savedDialog->addButton(QStringLiteral("Close the Window"), QMessageBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeWindowButton"));
    QPushButton *keepOpen = savedDialog->addButton(QStringLiteral("Keep It Open"), QMessageBox::RejectRole);
    keepOpen->setObjectName(QStringLiteral("keepOpenButton"));
    // Closing the notice with Escape counts as keeping the Safari window open.
    savedDialog->setEscapeButton(keepOpen);
    savedDialog->setInformativeText(savedMessage());
    connect(savedDialog, &QMessageBox::buttonClicked, this, [this, close](QAbstractButton *button) {
        // Keep It Open needs no action here: the finished handler below clears the saved tabs.
        if (!this->projects || button != close)
            return;
        // The window to close is named in the saved tabs, so they are read before the property is
        // cleared.
        if (const std::optional<SavedTabs> saved = this->projects->savedTabs())
            this->projects->closeSafariWindow(saved->window);
        this->projects->setSavedTabs(std::nullopt);
    });
    connect(savedDialog, &QDialog::finished, this, [this] {
        if (this->projects && this->projects->savedTabs())
            this->projects->setSavedTabs(std::nullopt);
    });
    PageRefresh::forward(projects, &ProjectBook::savedTabsChanged, this, [this] { followSaved(); });

    // The connections above report later changes only, so whatever the book already holds is shown
    // by hand here. followPrompt() isn't used for the name dialog, as it would find the id
    // unchanged and skip the field anyway.
    showNameTexts();
    follow(*nameDialog, projects.projectPrompt().has_value());
    followDeleting();
    followSaved();
}

QString ProjectPrompts::nameTitle(const std::optional<ProjectPrompt> &prompt)
{
    return prompt && prompt->renaming ? QStringLiteral("Rename project") : QStringLiteral("New project");
}

QString ProjectPrompts::nameButton(const std::optional<ProjectPrompt> &prompt)
{
    return prompt && prompt->renaming ? QStringLiteral("Rename") : QStringLiteral("Create");
}

// Renaming a project that isn't mirrored gives an empty text, for which showNameTexts() hides the
// label.
QString ProjectPrompts::nameMessage(const std::optional<ProjectPrompt> &prompt, bool mirrored)
{
    if (!prompt || !prompt->renaming)
        return QStringLiteral("Its items stay in their own apps; the project only links to them.");
    return mirrored ? QStringLiteral("Its folder in Notes and its list in Reminders take the new name too.") : QString();
}

// Refuses a name of nothing but white space; spaces around other characters don't matter.
bool ProjectPrompts::canCommit(const QString &name)
{
    return !name.trimmed().isEmpty();
}

QString ProjectPrompts::deleteTitle(const std::optional<Project> &project)
{
    return QStringLiteral("Delete ") + (project ? project->name : QStringLiteral("this project")) + QLatin1Char('?');
}

// The verb and pronoun follow the number: 1 gives "Its 1 item stays where it is", 0 and 4 take
// "items stay where they are".
QString ProjectPrompts::deleteMessage(int members, bool mirrored)
{
    const bool one = members == 1;
    QString text = QStringLiteral("Only the grouping goes. Its ") + QString::number(members) + QLatin1Char(' ') +
                   (one ? QStringLiteral("item stays") : QStringLiteral("items stay")) + QStringLiteral(" where ") +
                   (one ? QStringLiteral("it is") : QStringLiteral("they are")) + QStringLiteral(" in their own apps.");
    if (mirrored)
        text += QStringLiteral(" Its folder in Notes and its list in Reminders stay too.");
    return text;
}

// A count of 0 means the save added nothing new, so the title says the tabs were already there. A
// count of 1 for "Trip" gives "Saved 1 tab to Trip".
QString ProjectPrompts::savedTitle(const std::optional<SavedTabs> &saved, const std::optional<QString> &project)
{
    if (!saved)
        return {};
    const QString name = project.value_or(QStringLiteral("the project"));
    if (saved->count > 0)
        return QStringLiteral("Saved ") + QString::number(saved->count) + (saved->count == 1 ? QStringLiteral(" tab") : QStringLiteral(" tabs")) +
               QStringLiteral(" to ") + name;
    return QStringLiteral("Those tabs were already in ") + name;
}

QString ProjectPrompts::savedMessage()
{
    return QStringLiteral("The tabs are in the project now, so the Safari window can go.");
}

void ProjectPrompts::followPrompt()
{
    if (!projects)
        return;
    const std::optional<ProjectPrompt> prompt = projects->projectPrompt();
    const std::optional<QUuid> id = prompt ? std::optional<QUuid>(prompt->id) : std::nullopt;
    // The field is filled when the prompt's id changes, not at each signal, so a repeated signal
    // for the same prompt doesn't wipe what was typed. A cleared prompt has no id, which empties
    // the field for the next one.
    if (id != shownID) {
        shownID = id;
        QString name;
        if (prompt && prompt->renaming) {
            // The book's present name wins over the copy in the prompt, which may be older; the
            // copy serves when the project is no longer found.
            const std::optional<Project> stored = projects->project(prompt->renaming->id);
            name = stored ? stored->name : prompt->renaming->name;
        }
        field->setText(name);
    }
    showNameTexts();
    follow(*nameDialog, prompt.has_value());
}

void ProjectPrompts::showNameTexts()
{
    const std::optional<ProjectPrompt> prompt = projects ? projects->projectPrompt() : std::nullopt;
    const bool mirrored = projects && prompt && prompt->renaming && projects->isMirrored(*prompt->renaming);
    nameDialog->setWindowTitle(nameTitle(prompt));
    commit->setText(nameButton(prompt));
    // Set here too, because setText() with an unchanged text emits no textChanged and the button
    // would keep its former state.
    commit->setEnabled(canCommit(field->text()));
    const QString text = nameMessage(prompt, mirrored);
    message->setText(text);
    message->setVisible(!text.isEmpty());
}

void ProjectPrompts::followDeleting()
{
    if (!projects)
        return;
    const ProjectBook &book = *projects;
    const std::optional<Project> project = book.deletingProject();
    // The texts are left alone when there is no project, so the box doesn't change its wording
    // just before it closes.
    if (project) {
        deleteDialog->setText(deleteTitle(project));
        deleteDialog->setWindowTitle(deleteTitle(project));
        // A project with no entry among the counts is taken to have 0 items.
        deleteDialog->setInformativeText(deleteMessage(book.projectCounts().value(project->id, 0), book.isMirrored(*project)));
    }
    follow(*deleteDialog, project.has_value());
}

void ProjectPrompts::followSaved()
{
    if (!projects)
        return;
    const ProjectBook &book = *projects;
    const std::optional<SavedTabs> saved = book.savedTabs();
    if (saved) {
        // The saved tabs hold just the project's id, so the name is looked up now. If the project
        // is gone, savedTitle() writes "the project" instead.
        const std::optional<Project> project = book.project(saved->project);
        const QString title = savedTitle(saved, project ? std::optional<QString>(project->name) : std::nullopt);
        savedDialog->setText(title);
        savedDialog->setWindowTitle(title);
    }
    follow(*savedDialog, saved.has_value());
}

#include "moc_ProjectPrompts.cpp"
