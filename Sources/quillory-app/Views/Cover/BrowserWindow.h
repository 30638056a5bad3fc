#pragma once

#include "Views/Hide/QuickHideController.h"

#include <QMainWindow>

#include <memory>

class AddressBar;
class BrowserTabs;
class Keys;
class QMenu;
class QToolBar;
class QToolButton;
class TabFactory;
class TabStrip;
class WebTab;

// The browser cover's window: a fixed toolbar (tabs menu, back and forward, the address bar,
// the honeycomb, share, new tab, tab overview), the tab strip under it, and the current tab's
// page as its content. Main thread only.
class BrowserWindow final : public QMainWindow, public QuickHide::BrowserCover {
    Q_OBJECT
public:
    // The toolbar's identifiers, in its order; spacers stand for flexible space.
    static constexpr const char *toolbarName = "quillory.cover";
    static constexpr const char *tabsMenu = "cover.tabs";
    static constexpr const char *nav = "cover.nav";
    static constexpr const char *address = "cover.address";
    static constexpr const char *comb = "cover.honeycomb";
    static constexpr const char *share = "cover.share";
    static constexpr const char *plus = "cover.new";
    static constexpr const char *overview = "cover.overview";
    static constexpr const char *flexibleSpace = "cover.flexibleSpace";
    static constexpr const char *tabStrip = "cover.tabstrip";
    static constexpr int addressWidth = 560;
    static constexpr int addressMin = 240;
    static constexpr int addressMax = 720;

    BrowserWindow(const QString &start, TabFactory &factory, Keys *keys, QWidget *parent = nullptr);
    ~BrowserWindow() override;

    BrowserTabs &tabs() const { return *tabModel; }
    QToolBar *toolbar() const { return bar; }
    AddressBar *addressBar() const { return addressView; }
    // The names of the toolbar's items, in order.
    QStringList toolbarNames() const;

    QWidget *window() override { return this; }
    void shutDown() override;
    void select(int at) override;

private:
    // Brings the page, the title and the buttons in line with the current tab.
    void follow();
    void focusAddress();
    void fillTabMenu(QMenu *menu);
    QToolButton *toolButton(const char *name, const QString &symbol, const QString &label);
    void addSpacer();

    std::unique_ptr<BrowserTabs> tabModel;
    QWidget *page;
    QToolBar *bar;
    QToolBar *stripBar;
    TabStrip *strip;
    QToolButton *back = nullptr;
    QToolButton *forward = nullptr;
    AddressBar *addressView = nullptr;
    QToolButton *shareButton = nullptr;
};
