#pragma once

#include "Workspace.h"

#include <QList>
#include <QString>

// The add-apps panel: its texts and the apps it offers.
struct AppPanel {
    QString title;
    QString message;
    QString prompt;
    QList<Workspace::App> apps;
};
