#pragma once

#include "Model/Pane.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AskBox;
class DayQueries;
class DisplayTime;
class HomeConversation;
class ItemActions;
class ItemQueries;
class Keys;
class ModelChanges;
class Navigation;
class PageRefresh;
class PrivacyGate;
class PrivatePanel;
class QuickAdd;
class QVBoxLayout;
class SourceStatus;

// The tray panel's content, 340 px wide and as high as what it shows: the add box, the Ask
// conversation, the counts strip, today's events and reminders, the items touched today and the
// footer; while private items are unlocked, the private panel in their place. The add box lives
// as long as the panel, so what is typed there stays. The column is made again from the model
// whenever a change it shows arrives while it shows, or when it shows after one, never while
// painting.
class MenuBarPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 340;
    static constexpr int conversationHeight = 260;

    // What the panel reads and acts through, and the makers of the add box and the Ask
    // conversation in their parent.
    struct Parts {
        PrivacyGate &privacy;
        const AskBox &ask;
        const SourceStatus &sources;
        const DisplayTime &time;
        const Keys &keys;
        DayQueries &days;
        ItemQueries &items;
        ModelChanges &changes;
        ItemActions &actions;
        Navigation &navigation;
        std::function<QuickAdd *(QWidget *parent)> quickAdd;
        std::function<HomeConversation *(QWidget *parent)> conversation;
    };

    // openMain opens "main" and brings the application forward.
    MenuBarPanel(const Parts &parts, std::function<void()> openMain, QWidget *parent = nullptr);

    QuickAdd *quickAdd() const { return add; }
    HomeConversation *conversation() const { return talk; }
    PrivatePanel *privatePanel() const { return privateFace; }
    QWidget *mainColumn() const { return column; }
    bool showsPrivate() const;
    // Opens the main window on the page, with no search.
    void openOn(const Pane &pane);
    // Makes now what changed while the panel was put away, so that a window about to show it
    // measures the height it will have.
    void bringUpToDate();

signals:
    // What the panel shows changed its height.
    void resized();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void rebuild();
    void build();

    Parts parts;
    // Null once the model has gone, after which the panel shows what it last showed.
    QPointer<PrivacyGate> model;
    std::function<void()> openMain;
    QWidget *column;
    QuickAdd *add;
    QWidget *talkBox;
    HomeConversation *talk;
    QVBoxLayout *columnLayout;
    QWidget *body = nullptr;
    // A change came while the panel was put away: it is made again when it shows.
    bool stale = false;
    PrivatePanel *privateFace;
    PageRefresh *refresh;
};
