#pragma once

#include "Model/FolderPrompt.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class SideLayouts;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that asks for a folder's name while the sidebar holds a folder prompt, and makes or
// renames the folder. Dismissing it in any way clears the prompt; a new prompt refills the field
// (the folder's name for a rename, else nothing).
class FolderPrompts final : public QDialog {
    Q_OBJECT

public:
    explicit FolderPrompts(SideLayouts &sidebar, QWidget *parent = nullptr);

    // The texts and rules of a prompt; "Create" and the projects message when there is none.
    static QString title(const std::optional<FolderPrompt> &prompt);
    static QString buttonTitle(const std::optional<FolderPrompt> &prompt);
    static std::optional<QString> message(const std::optional<FolderPrompt> &prompt);
    static bool canCommit(const QString &name);
    // Carries the prompt out with the typed name and clears it; a blank name or no prompt does
    // nothing.
    static void commit(SideLayouts &sidebar, const QString &name);

    QLineEdit *field() const { return nameField; }
    QPushButton *commitButton() const { return commitAction; }
    QPushButton *cancelButton() const { return cancelAction; }
    QLabel *messageLabel() const { return messageText; }

    void done(int result) override;

private:
    void follow();
    void showTexts();

    QPointer<SideLayouts> sidebar;
    std::optional<QUuid> shownID;
    QLabel *messageText;
    QLineEdit *nameField;
    QPushButton *commitAction;
    QPushButton *cancelAction;
};
