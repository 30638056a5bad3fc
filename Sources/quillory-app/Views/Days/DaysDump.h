#pragma once

#include "Views/Days/DayPage.h"

#include <QJsonObject>

class ComingUpPage;

// The day pages as their reference dumps show them: every text, count, flag and the place of
// the now line, in the order the page draws them.
QJsonObject dump(const DayPage::Parts &parts, const DayPage &page);
QJsonObject dump(const DayPage::Parts &parts, const ComingUpPage &page);
