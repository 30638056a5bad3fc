#pragma once

#include "Views/Settings/SettingsPage.h"

#include <QJsonObject>

// What the Settings page shows, for a reference file: every section with its header, footer
// and rows, each row with its texts, tones, values, choices, buttons and enable states.
QJsonObject dump(const SettingsPage &page);
// One section as the page shows it, so that a section that reads the same is not drawn again.
QJsonObject dump(const SettingsPage::Section &section);
