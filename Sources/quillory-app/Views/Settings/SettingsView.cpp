/*
 * Draws the settings model as a column of section boxes and keeps the boxes in step with it.
 * refresh() compares each section with what was last drawn, then keeps, updates, rebuilds or
 * deletes its box. Model changes and the user's edits reach it through pageRefresh, and the
 * constructor calls it once directly. Beside this, watchAgents() runs on scrolling, on showing and
 * after refreshes, and tells the model when the agents section comes into view.
 */
#include "Views/Settings/SettingsView.h"

#include "Model/PageRefresh.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Settings/SettingsDump.h"
#include "Views/Settings/SettingsSection.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int columnWidth = 760;
constexpr int sectionGap = 22;

} // namespace

SettingsView::SettingsView(const SettingsPage::Parts &parts, std::function<QWidget *()> zoneButton, QWidget *parent)
    : Page(parent), keys(parts.keys), zoneButton(std::move(zoneButton)), settings(parts),
      // The zone's time is worded to the minute.
      pageRefresh(new PageRefresh(parts.changes, PageRefresh::Change::content | PageRefresh::Change::counts | PageRefresh::Change::minute,
                                  [this] { refresh(); }, this)),
      scroll(new QScrollArea(this)), column(new QVBoxLayout)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settingsColumn"));
    content->setLayout(column);
    column->setContentsMargins(20, 24, 20, 28);
    column->setSpacing(sectionGap);
    column->addStretch(1);
    content->setMaximumWidth(columnWidth);

    auto *holder = new QWidget;
    auto *holding = new QHBoxLayout(holder);
    holding->setContentsMargins(0, 0, 0, 0);
    holding->addWidget(content, 1, Qt::AlignHCenter);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    RasterBands::drawInBands(*scroll->verticalScrollBar());
    scroll->setWidget(holder);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(&settings, &SettingsPage::changed, pageRefresh, &PageRefresh::request);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &SettingsView::watchAgents);
    connect(pageRefresh, &PageRefresh::ran, this, &SettingsView::watchAgents);
    refresh();
}

SettingsView::~SettingsView() = default;

void SettingsView::refresh()
{
    const QList<SettingsPage::Section> sections = settings.sections();
    // Emptied before drawing, so that an edit reported during this pass stays for the next one.
    const QSet<QString> changedByHand = std::exchange(edited, {});
    QHash<QString, SettingsSection *> kept;
    QHash<QString, QJsonObject> forms;
    for (const SettingsPage::Section &section : sections) {
        const QJsonObject form = dump(section);
        forms.insert(section.name, form);
        // Taking the box out leaves in shown, after the loop, just the boxes whose sections have
        // gone. This relies on section names being distinct.
        SettingsSection *box = shown.take(section.name);
        if (box && !box->fits(section)) {
            delete box;
            box = nullptr;
        }
        if (box) {
            if (form != drawn.value(section.name) || changedByHand.contains(section.name)) {
                box->show(section);
                ++drawnCount;
            }
        } else {
            box = new SettingsSection(keys, zoneButton, settings, section);
            ++drawnCount;
            // Asks for a refresh instead of drawing here, because refresh() may delete the very
            // box that is sending the signal. The name is copied, as the section lives only as
            // long as this pass.
            connect(box, &SettingsSection::edited, this, [this, name = section.name] {
                edited.insert(name);
                pageRefresh->request();
            });
        }
        kept.insert(section.name, box);
    }
    // Must come before the ordering below: a deleted widget leaves its layout, so the indexes
    // there count current sections only.
    qDeleteAll(shown);
    shown = kept;
    drawn = forms;
    // The sections in the page's order, above the closing stretch.
    for (qsizetype at = 0; at < sections.size(); ++at) {
        SettingsSection *box = shown.value(sections[at].name);
        // A new box has index -1 and so is always inserted. With A, B, C and B rebuilt, the column
        // holds A, C: A stays at 0, B goes in at 1, and C is then already at 2.
        if (column->indexOf(box) != at) {
            column->removeWidget(box);
            column->insertWidget(int(at), box);
        }
    }
}

void SettingsView::showEvent(QShowEvent *event)
{
    Page::showEvent(event);
    agentsInSight = false;
    watchAgents();
}

void SettingsView::watchAgents()
{
    const SettingsSection *agents = shown.value(QStringLiteral("agents"));
    bool inSight = false;
    if (agents && isVisible()) {
        const QRect area = scroll->viewport()->rect();
        // In viewport coordinates: a section 250 high at y -300 ends above the top and is out of
        // sight, while one 350 high still shows its last 50 pixels.
        const QRect placed(agents->mapTo(scroll->viewport(), QPoint(0, 0)), agents->size());
        inSight = area.intersects(placed);
    }
    // Only the step into sight counts, so scrolling on with the section still partly visible makes
    // no further call.
    if (inSight && !agentsInSight)
        settings.agentsShown();
    agentsInSight = inSight;
}
