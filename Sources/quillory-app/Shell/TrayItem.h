#pragma once

#include <QObject>

#include <functional>

class AppModel;
class QSystemTrayIcon;

// The application's tray item: present exactly while the application is not quick-hidden,
// where the desktop hosts tray items. Its start task runs at start and again after every
// reveal, with or without a tray.
class TrayItem : public QObject {
    Q_OBJECT
public:
    static constexpr double mainDelay = 0.9;

    // openMain opens "main" (and asks for the reveal while hidden).
    TrayItem(AppModel &model, std::function<void()> openMain, std::function<void()> activate);
    ~TrayItem() override;

    // Whether the item is in the tray now.
    bool shown() const;

private:
    void follow();
    void startTask();

    AppModel &model;
    std::function<void()> openMain;
    std::function<void()> activate;
    QSystemTrayIcon *icon;
};
