/*
 * Shows a file's tags as removable chips, followed by the controls that add another. reload() is
 * the one place that reads the tags: it runs at construction and again on each forwarded content
 * change, rebuilding the chips and putting the add controls back behind them. Adding and removing
 * only call WriteBacks and leave `current` alone, so a chip appears or goes with the next reload.
 * isNaming picks between the menu button and the name field with its Add button, and
 * refreshNaming() applies that choice.
 */
#include "Views/Detail/FileTagsRow.h"

#include "Model/Blanks.h"
#include "Model/PageRefresh.h"
#include "Model/WriteBacks.h"
#include "Symbols.h"
#include "Views/Detail/TagDot.h"
#include "Views/Detail/WrapRow.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Help.h"
#include "Views/Parts/Placeholder.h"
#include "Views/Parts/SectionHead.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One tag: its colour's dot, its name and a button that takes it off, on a tinted capsule.
class TagChip final : public QWidget {
public:
    TagChip(const FinderTags::Tag &tag, std::function<void()> remove, QWidget *parent) : QWidget(parent), tag(tag)
    {
        auto *layout = new QHBoxLayout(this);
        // The dot is painted, not laid out, so the left margin keeps its room: 9 before it, 8 for
        // the dot and 5 after it put the name at 22. paintEvent() draws the dot with the same 9
        // and 8; change them together.
        layout->setContentsMargins(9 + 8 + 5, 4, 7, 4);
        layout->setSpacing(5);
        auto *name = new QLabel(tag.name);
        // A tag name is free text; plain format keeps one that looks like markup from being
        // rendered as such.
        name->setTextFormat(Qt::PlainText);
        QFont font = name->font();
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        name->setFont(font);
        auto *off = new QToolButton;
        off->setAutoRaise(true);
        off->setIcon(Symbols::icon(QStringLiteral("xmark"), Color::secondary(palette())));
        off->setIconSize(QSize(8, 8));
        setHelp(*off, QStringLiteral("Take the ") + tag.name + QStringLiteral(" tag off"));
        connect(off, &QToolButton::clicked, this, std::move(remove));
        layout->addWidget(name);
        layout->addWidget(off);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = TagDot::color(tag.color, palette());
        QPainterPath capsule;
        const QRectF box = QRectF(rect());
        // A radius of half the height makes both ends full half circles.
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, Color::withOpacity(colour, tag.color == 0 ? 0.08 : 0.16));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(9, box.center().y() - 4, 8, 8));
    }

private:
    FinderTags::Tag tag;
};

} // namespace

// The menu button, field and Add button start without a parent. The closing reload() puts them
// into `chips`, which sits on chipsBox and so gives them that parent.
FileTagsRow::FileTagsRow(WriteBacks &actions, ModelChanges &changes, Item item, QWidget *parent)
    : QWidget(parent), actions(&actions), shown(std::move(item)),
      heading(new SectionHead({QStringLiteral("Finder tags"), std::nullopt, QStringLiteral("tag"), std::nullopt})),
      chipsBox(new QWidget), chips(new WrapRow(6, 6, chipsBox)), menuButton(new QToolButton), field(new QLineEdit),
      add(new QPushButton(QStringLiteral("Add"))), reveal(new QPushButton(QStringLiteral("Show in Finder")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addWidget(chipsBox);
    layout->addWidget(reveal, 0, Qt::AlignLeft);

    menuButton->setAutoRaise(true);
    menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setIcon(Symbols::icon(QStringLiteral("plus"), Color::primary(palette())));
    QFont small = menuButton->font();
    small.setPixelSize(12);
    menuButton->setFont(small);
    auto *menu = new QMenu(menuButton);
    // Built as it opens: the suggestions read every file's tags.
    MenuEntry::follow(*menu, [this] { return addMenu(); });
    menuButton->setMenu(menu);

    setPlaceholder(*field, QStringLiteral("Tag name"));
    field->setFixedWidth(130);
    field->setFont(small);
    // Lets eventFilter() see Escape before the field does.
    field->installEventFilter(this);
    connect(field, &QLineEdit::returnPressed, this, &FileTagsRow::addTyped);
    // Keeps the Add button's enabled state in step with each edit of the name.
    connect(field, &QLineEdit::textChanged, this, &FileTagsRow::refreshNaming);
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &FileTagsRow::addTyped);

    reveal->setIcon(Symbols::icon(QStringLiteral("folder"), Color::primary(palette())));
    reveal->setAutoDefault(false);
    connect(reveal, &QPushButton::clicked, this, [this] {
        // The parameter `actions` hides the member here, hence `this->`. The member is a QPointer
        // and turns null when the WriteBacks is destroyed, so it is checked at each click.
        if (this->actions)
            this->actions->reveal(shown);
    });
    // Tags are written into the file, which only Finder reads again: any revision may carry them.
    PageRefresh::forward(changes, PageRefresh::Change::content, this, [this] { reload(); });
    reload();
}

QString FileTagsRow::addLabel() const
{
    return current.isEmpty() ? QStringLiteral("Add a tag") : QStringLiteral("Tag");
}

// Offers known tags in the order knownTags() gives them. With "Red" on the file and "red" and
// "Work" known, only "Work" is suggested. The divider and the naming entry follow even when there
// are no suggestions, but without a WriteBacks the menu is empty.
QList<MenuEntry> FileTagsRow::addMenu()
{
    QList<MenuEntry> entries;
    if (!actions)
        return entries;
    QSet<QString> own;
    for (const FinderTags::Tag &tag : std::as_const(current))
        own.insert(tag.name.toLower());
    for (const FinderTags::Tag &tag : actions->knownTags()) {
        if (own.contains(tag.name.toLower()))
            continue;
        // Checked after the file's own tags are skipped, so they do not use up places: with 15
        // known tags, 2 of them on the file, 12 of the other 13 are listed.
        if (entries.size() == mostSuggested)
            break;
        const QString name = tag.name;
        entries << MenuEntry::item(name, [this, name] {
            if (actions)
                actions->addTag(name, shown);
        });
    }
    entries << MenuEntry::separator() << MenuEntry::item(QStringLiteral("New Tag\u2026"), [this] { setNaming(true); });
    return entries;
}

// Asking for the state already in force does nothing, not even move the focus. The field is shown
// before it is focused, as a hidden widget cannot hold the keyboard focus.
void FileTagsRow::setNaming(bool naming)
{
    if (isNaming == naming)
        return;
    isNaming = naming;
    refreshNaming();
    if (naming)
        field->setFocus();
}

// Runs for Return in the field and for the Add button. Unlike the menu, it does not filter out a
// name the file already has; that goes to addTag() as typed.
void FileTagsRow::addTyped()
{
    const QString name = Blanks::trimmed(field->text());
    if (name.isEmpty())
        return;
    if (actions)
        actions->addTag(name, shown);
    field->clear();
    setNaming(false);
}

// Escape drops the typed name and brings the menu button back. Returning true ends the key press
// here, so it does not travel on to the widgets around the field.
bool FileTagsRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        field->clear();
        setNaming(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The field is taken out of the layout and put back, not made anew, so a name being typed outlasts
// a reload. Without a WriteBacks the row shows no tags.
void FileTagsRow::reload()
{
    current = actions ? actions->tags(shown) : QList<FinderTags::Tag>{};
    heading->setContent({QStringLiteral("Finder tags"), std::nullopt, QStringLiteral("tag"), qint64(current.size())});
    // The chips go and come again; the add controls stay and end the row.
    for (QWidget *chip : std::as_const(chipWidgets)) {
        chips->removeWidget(chip);
        delete chip;
    }
    chipWidgets.clear();
    // WrapRow places items in the order they were added, so the controls must leave before the new
    // chips go in, or the chips would land behind them.
    for (QWidget *control : {static_cast<QWidget *>(menuButton), static_cast<QWidget *>(field), static_cast<QWidget *>(add)})
        chips->removeWidget(control);
    for (const FinderTags::Tag &tag : std::as_const(current)) {
        // Copied because the callbacks outlive this loop, and `current` is replaced by the next
        // reload.
        const QString name = tag.name;
        // Queued: the write reloads the row, which deletes the chip whose button was clicked.
        auto *chip = new TagChip(tag, [this, name] {
            // With the row as context object, a removal still queued when the row is destroyed is
            // dropped.
            QMetaObject::invokeMethod(this, [this, name] {
                if (actions)
                    actions->removeTag(name, shown);
            }, Qt::QueuedConnection);
        }, chipsBox);
        chips->addWidget(chip);
        chipWidgets << chip;
    }
    chips->addWidget(menuButton);
    chips->addWidget(field);
    chips->addWidget(add);
    menuButton->setText(addLabel());
    // Must come after the controls are in `chips`: showing a widget that has no parent yet would
    // open it as a window of its own.
    refreshNaming();
}

void FileTagsRow::refreshNaming()
{
    menuButton->setVisible(!isNaming);
    field->setVisible(isNaming);
    add->setVisible(isNaming);
    // The same blank test as in addTyped(), so the button is off exactly when a click would do
    // nothing.
    add->setEnabled(!Blanks::trimmed(field->text()).isEmpty());
    // WrapRow leaves hidden items out, so swapping the controls can change where the lines break.
    chips->invalidate();
}
