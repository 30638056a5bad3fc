/*
 * Asks for a folder's name in a dialog driven by the model's folder prompt. When the prompt
 * changes, follow() refills the field, opens the dialog or closes it. Committing edits the layout
 * and clears the prompt, which in turn closes the dialog; cancelling goes the other way round,
 * closing first and clearing the prompt in done(). The prompt in the model is thus what decides
 * whether the dialog should be open.
 */
#include "Views/Sidebar/FolderPrompts.h"

#include "Model/PageRefresh.h"
#include "Model/SideLayouts.h"
#include "Views/Sidebar/SidebarTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FolderPrompts::FolderPrompts(SideLayouts &sidebar, QWidget *parent)
    : QDialog(parent), sidebar(&sidebar), messageText(new QLabel(this)), nameField(new QLineEdit(this))
{
    setModal(true);
    messageText->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(this);
    commitAction = buttons->addButton(SidebarTexts::createButton(), QDialogButtonBox::AcceptRole);
    cancelAction = buttons->addButton(SidebarTexts::cancel(), QDialogButtonBox::RejectRole);
    commitAction->setDefault(true);
    auto *form = new QFormLayout;
    form->addRow(SidebarTexts::nameField(), nameField);
    auto *column = new QVBoxLayout(this);
    column->addWidget(messageText);
    column->addLayout(form);
    column->addWidget(buttons);

    connect(nameField, &QLineEdit::textChanged, this, [this] { commitAction->setEnabled(canCommit(nameField->text())); });
    // The button box's accepted signal is not connected, so a click does not close the dialog by
    // itself; that follows from commit() clearing the prompt.
    connect(commitAction, &QPushButton::clicked, this, [this] {
        if (!canCommit(nameField->text()) || !this->sidebar)
            return;
        commit(*this->sidebar, nameField->text());
    });
    connect(cancelAction, &QPushButton::clicked, this, [this] { reject(); });
    PageRefresh::forward(sidebar, &SideLayouts::folderPromptChanged, this, [this] { follow(); });
    // The field is refilled only when the prompt changes after this.
    if (sidebar.folderPrompt())
        shownID = sidebar.folderPrompt()->id;
    showTexts();
    if (sidebar.folderPrompt())
        open();
}

QString FolderPrompts::title(const std::optional<FolderPrompt> &prompt)
{
    return prompt && prompt->renaming ? SidebarTexts::renameTitle() : SidebarTexts::newTitle();
}

QString FolderPrompts::buttonTitle(const std::optional<FolderPrompt> &prompt)
{
    return prompt && prompt->renaming ? SidebarTexts::renameButton() : SidebarTexts::createButton();
}

// Renaming needs no explanation, and the empty result makes showTexts hide the label.
std::optional<QString> FolderPrompts::message(const std::optional<FolderPrompt> &prompt)
{
    if (prompt && prompt->renaming)
        return std::nullopt;
    return prompt && prompt->section == SideSection::apps ? SidebarTexts::appsMessage() : SidebarTexts::projectsMessage();
}

// A name of spaces alone counts as empty, matching the trimming in commit().
bool FolderPrompts::canCommit(const QString &name)
{
    return !name.trimmed().isEmpty();
}

void FolderPrompts::commit(SideLayouts &sidebar, const QString &name)
{
    const QString trimmed = name.trimmed();
    // Kept as a copy, since the edits below still read it and the prompt is cleared at the end.
    const std::optional<FolderPrompt> prompt = sidebar.folderPrompt();
    if (trimmed.isEmpty() || !prompt)
        return;
    if (prompt->renaming) {
        const QString key = *prompt->renaming;
        sidebar.editSide(prompt->section, [&](SideLayout &layout, const QStringList &) { layout.rename(key, trimmed); });
    } else {
        sidebar.editSide(prompt->section, [&](SideLayout &layout, const QStringList &all) {
            const QString made = layout.addFolder(trimmed, prompt->inside, all);
            if (!prompt->moving)
                return;
            // The first put refers to the moving item, so it runs while that item is still in its
            // old place; the second then puts the item into the new folder.
            layout.put(made, prompt->inside, prompt->moving, all);
            layout.put(*prompt->moving, made, std::nullopt, all);
        });
    }
    sidebar.setFolderPrompt(std::nullopt);
}

// Cancel and Escape both arrive here through reject(). The dialog is hidden before the prompt is
// cleared, so follow() then finds nothing left to close.
void FolderPrompts::done(int result)
{
    QDialog::done(result);
    if (sidebar && sidebar->folderPrompt())
        sidebar->setFolderPrompt(std::nullopt);
}

void FolderPrompts::follow()
{
    if (!sidebar)
        return;
    const std::optional<FolderPrompt> prompt = sidebar->folderPrompt();
    const std::optional<QUuid> id = prompt ? std::optional<QUuid>(prompt->id) : std::nullopt;
    // Compares prompts by id, so another signal for the same prompt leaves a half-typed name
    // alone. A new prompt starts with the folder's current name when renaming and with an empty
    // field otherwise.
    if (id != shownID) {
        shownID = id;
        QString name;
        if (prompt && prompt->renaming) {
            if (const std::optional<SideLayout::Folder> folder = sidebar->sideLayout(prompt->section).folder(*prompt->renaming))
                name = folder->name;
        }
        nameField->setText(name);
    }
    showTexts();
    // Calls the base done() when the prompt has gone, as there is nothing left for the override to
    // clear. The result is Rejected even after a commit, so it does not tell whether a name was
    // accepted.
    if (prompt && !isVisible())
        open();
    else if (!prompt && isVisible())
        QDialog::done(QDialog::Rejected);
}

void FolderPrompts::showTexts()
{
    const std::optional<FolderPrompt> prompt = sidebar ? sidebar->folderPrompt() : std::nullopt;
    setWindowTitle(title(prompt));
    commitAction->setText(buttonTitle(prompt));
    // Set here as well as on textChanged, which QLineEdit does not send when the text stays the
    // same, such as a field that is empty from the start.
    commitAction->setEnabled(canCommit(nameField->text()));
    const std::optional<QString> text = message(prompt);
    messageText->setText(text.value_or(QString()));
    messageText->setVisible(text.has_value());
}

#include "moc_FolderPrompts.cpp"
