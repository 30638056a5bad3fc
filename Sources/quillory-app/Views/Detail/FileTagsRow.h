#pragma once

#include "Connectors/FinderTags.h"
#include "Model/Item.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>
#include <QWidget>

class ModelChanges;
class QLineEdit;
class QPushButton;
class QToolButton;
class SectionHead;
class WrapRow;
class WriteBacks;

// The file's own tags under a file item: a chip per tag that takes it off, an add control that
// offers the tags in use elsewhere or a new name typed in place, and "Show in Finder". The tags
// are read from the file every time the model's revision moves, so a write shows at once.
class FileTagsRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int mostSuggested = 12;

    FileTagsRow(WriteBacks &actions, ModelChanges &changes, Item item, QWidget *parent = nullptr);

    const Item &item() const { return shown; }

    // The tags shown, as last read.
    const QList<FinderTags::Tag> &tags() const { return current; }
    // The add control's label: "Add a tag" with no tags, "Tag" with some.
    QString addLabel() const;
    // The add menu as it is when it opens: the tags in use elsewhere (none of this file's, in any
    // letter case; at most 12), a divider and "New Tag…". Building it reads every file's tags.
    QList<MenuEntry> addMenu();
    // Whether the field for a new tag's name shows in place of the add menu.
    bool naming() const { return isNaming; }
    void setNaming(bool naming);
    QLineEdit *nameField() const { return field; }
    QPushButton *addButton() const { return add; }
    QToolButton *addMenuButton() const { return menuButton; }
    QPushButton *revealButton() const { return reveal; }
    SectionHead *head() const { return heading; }
    // Adds the typed name trimmed of spaces and tabs; a blank name leaves the field as it is.
    void addTyped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void refreshNaming();

    QPointer<WriteBacks> actions;
    Item shown;
    QList<FinderTags::Tag> current;
    bool isNaming = false;
    SectionHead *heading;
    QWidget *chipsBox;
    WrapRow *chips;
    QList<QWidget *> chipWidgets;
    QToolButton *menuButton;
    QLineEdit *field;
    QPushButton *add;
    QPushButton *reveal;
};
