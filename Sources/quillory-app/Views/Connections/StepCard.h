#pragma once

#include "Views/Connections/ConnectionsPage.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The card of an outside step a source still waits for: a symbol, a title, what to do and a
// button that leads there. DiskCard and ShortcutCard are its two uses.
class StepCard : public QWidget {
    Q_OBJECT

public:
    StepCard(const ConnectionsPage &page, const QString &buttonName, QWidget *parent = nullptr);

    void show(const ConnectionsPage::StepCard &card);

private:
    ConnectionsPage page;
    Source source = Source::calendar;
    QString symbol;
    QLabel *icon;
    QLabel *title;
    QLabel *text;
    QPushButton *button;
};

// Shown while Full Disk Access sources wait for the switch in Settings.
class DiskCard final : public StepCard {
    Q_OBJECT

public:
    explicit DiskCard(const ConnectionsPage &page, QWidget *parent = nullptr) : StepCard(page, QStringLiteral("openSettings"), parent) {}
};

// Shown while Freeform waits for its helper shortcut.
class ShortcutCard final : public StepCard {
    Q_OBJECT

public:
    explicit ShortcutCard(const ConnectionsPage &page, QWidget *parent = nullptr) : StepCard(page, QStringLiteral("showShortcut"), parent) {}
};
