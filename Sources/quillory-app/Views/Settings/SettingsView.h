#pragma once

#include "Views/Parts/Page.h"
#include "Views/Settings/SettingsPage.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <functional>

class Keys;
class PageRefresh;
class QScrollArea;
class QVBoxLayout;
class SettingsSection;

// The Settings page: one centred column at most 760 wide in a scroll area, each section of the
// page's model a panel with its header and footer. Sections are kept and updated in place while
// their rows keep their shape, so focus, a typed address and the scroll position stay; a section
// that reads as it was drawn is left alone.
class SettingsView final : public Page {
    Q_OBJECT

public:
    // zoneButton makes the button that picks the display zone.
    SettingsView(const SettingsPage::Parts &parts, std::function<QWidget *()> zoneButton, QWidget *parent = nullptr);
    ~SettingsView() override;

    QString title() const override { return SettingsPage::title(); }
    SettingsPage &page() { return settings; }
    // Draws the page's model again; the page's refresh calls it once per turn of the event loop.
    void refresh();
    // How many times a section was drawn again in place or made anew.
    int sectionsDrawn() const { return drawnCount; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Tells the page when the Agents section scrolls into sight.
    void watchAgents();

    Keys &keys;
    std::function<QWidget *()> zoneButton;
    SettingsPage settings;
    PageRefresh *pageRefresh;
    QScrollArea *scroll;
    QVBoxLayout *column;
    QHash<QString, SettingsSection *> shown;
    // What each section showed when it was last drawn, and the sections the user changed a
    // control of since: those are drawn again whatever the model says, so that a control the
    // model did not follow shows the model's state.
    QHash<QString, QJsonObject> drawn;
    QSet<QString> edited;
    int drawnCount = 0;
    bool agentsInSight = false;
};
