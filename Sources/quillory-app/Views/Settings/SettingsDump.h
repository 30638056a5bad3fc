#pragma once

#include <QJsonObject>

class SettingsPage;

// What the Settings page shows, for a reference file: every section with its header, footer
// and rows, each row with its texts, tones, values, choices, buttons and enable states.
QJsonObject dump(const SettingsPage &page);
