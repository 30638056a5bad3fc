#pragma once

#include "Views/Settings/SettingsPage.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class HomeCardRow;
class Keys;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One section of the Settings page: its header (with its small button when it has one), its rows
// on a panel, and its footer note. It shows a later state of the same section in place as long
// as the rows keep their shape; the page makes a new one otherwise.
class SettingsSection final : public QWidget {
    Q_OBJECT

public:
    // zoneButton makes the button that picks the display zone.
    SettingsSection(Keys &keys, std::function<QWidget *()> zoneButton, SettingsPage &page, const SettingsPage::Section &section,
                    QWidget *parent = nullptr);

    // Whether show() can take the section: the same rows, each with the same controls.
    bool fits(const SettingsPage::Section &section) const;
    void show(const SettingsPage::Section &section);
    // How long the Home card rows last glided to new places, in seconds; zero when they went
    // at once.
    double spring() const { return lastSpring; }

signals:
    // The user changed a control; the page draws the model again, so a control the model did
    // not follow shows the model's state.
    void edited();

private:
    // One row's widgets and how they show a later state of the row.
    QWidget *make(const SettingsPage::Row &row, std::function<void(const SettingsPage::Row &)> &update);
    QWidget *buttons(const std::shared_ptr<SettingsPage::Row> &current, QList<QPushButton *> &made);
    // Opens the city finder under the button; a pick adds the city and closes it.
    void findCity(const std::shared_ptr<SettingsPage::Row> &current, QWidget *below);
    static QString shape(const SettingsPage::Section &section);
    // Puts the Home card rows in the section's order, gliding over the spring of the action
    // that moved them.
    void placeCards(const SettingsPage::Section &section);

    // Null once the model has gone.
    QPointer<Keys> keys;
    std::function<QWidget *()> zoneButton;
    SettingsPage &page;
    QString shown;
    QLabel *header;
    QPushButton *headerButton = nullptr;
    std::optional<SettingsPage::Button> headerAction;
    QLabel *footer;
    QList<std::function<void(const SettingsPage::Row &)>> updates;
    QVBoxLayout *rows;
    QList<QWidget *> dividers;
    QHash<QString, HomeCardRow *> cards;
    // The spring of the user's last action, for the next drawing, and of the last move.
    double nextSpring = 0;
    double lastSpring = 0;
};
