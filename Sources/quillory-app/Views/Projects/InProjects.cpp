/*
 * Finds the projects that hold one item and draws each as a clickable capsule. The constructor
 * builds the heading and an empty chip row, registers refresh() for content, privacy and project
 * changes, and calls it once itself. refresh() takes its list from projects(), compares it with
 * the one last drawn and rebuilds the chips when they differ. A click on a chip goes to open(),
 * which moves the navigation.
 */
#include "Views/Projects/InProjects.h"

#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SectionHead.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A project's name on a faint capsule, as a flat button.
class ProjectChip final : public QPushButton {
public:
    ProjectChip(const QString &name, QWidget *parent) : QPushButton(parent), name(name)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(pixelFont(12, QFont::Medium));
        setAccessibleName(name);
    }

    // The text's own size plus 10 pixels at each side and 4 above and below: text of 60 by 15
    // gives 80 by 23.
    QSize sizeHint() const override
    {
        return QFontMetrics(font()).size(Qt::TextSingleLine, name) + QSize(20, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // The half-pixel inset keeps the antialiased edge inside the widget, and a radius of half
        // the height makes both ends half circles.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        painter.fillPath(capsule, Color::withOpacity(Color::primary(palette()), isDown() ? 0.14 : 0.07));
        painter.setPen(Color::primary(palette()));
        // Drawn as it is: a project's name is plain text.
        painter.drawText(rect(), Qt::AlignCenter, name);
    }

private:
    QString name;
};

} // namespace

InProjects::InProjects(const Parts &parts, Item item, QWidget *parent)
    : QWidget(parent), parts(parts), item(std::move(item)),
      head(new SectionHead(SectionHead::Content{QStringLiteral("In projects"), std::nullopt, QStringLiteral("rectangle.stack"), std::nullopt})),
      chips(new QWidget), chipRow(new QHBoxLayout(chips))
{
    setObjectName(QStringLiteral("inProjects"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(8);
    column->addWidget(head);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    column->addWidget(chips);
    new PageRefresh(parts.changes, PageRefresh::Change::content | PageRefresh::Change::privacy | PageRefresh::Change::projects, [this] { refresh(); }, this);
    refresh();
}

QList<Project> InProjects::projects(const Parts &parts, const Item &item)
{
    const bool unlocked = parts.privacy.unlocked();
    const QSet<QString> &hidden = parts.privacy.privateIDs();
    QList<Project> listed;
    for (const QString &id : parts.projects.projectsHolding(item.id)) {
        // While locked, a private project is dropped before it is looked up, so its name never
        // gets into the list.
        if (!unlocked && hidden.contains(id))
            continue;
        if (const std::optional<Project> project = parts.projects.project(id))
            listed.append(*project);
    }
    return listed;
}

void InProjects::open(Navigation &navigation, const Project &project)
{
    navigation.setSelection(Pane::project(project.id));
    navigation.setSearch(QString());
}

void InProjects::refresh()
{
    const QList<Project> now = projects(parts, item);
    // `drawn` lets the first call through even with no projects: an empty list equals the initial
    // `listed`, and returning then would skip hiding the block.
    if (drawn && now == listed)
        return;
    drawn = true;
    listed = now;
    setVisible(!listed.isEmpty());
    head->setContent(SectionHead::Content{QStringLiteral("In projects"), std::nullopt, QStringLiteral("rectangle.stack"), listed.size()});
    // takeAt() hands over the layout item but not the widget in it, so both are deleted. The
    // stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem *old = chipRow->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (const Project &project : std::as_const(listed)) {
        auto *chip = new ProjectChip(project.name, chips);
        chip->setObjectName(QStringLiteral("projectChip"));
        // The chip captures its own copy of the project, because `listed` is replaced at a later
        // refresh.
        connect(chip, &QPushButton::clicked, this, [this, project] {
            open(parts.navigation, project);
        });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
}

#include "moc_InProjects.cpp"
