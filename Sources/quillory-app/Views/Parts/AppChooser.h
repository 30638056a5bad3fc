#pragma once

#include "Model/AppPanel.h"

#include <QList>

#include <optional>

class QWidget;

// The add-apps panel as a modal dialog over the window: its title and message, the apps as a
// list that takes several picks, and the panel's button.
namespace AppChooser {

// The apps picked, in the panel's order; none when the dialog is cancelled.
std::optional<QList<Workspace::App>> choose(QWidget *parent, const AppPanel &panel);

}
