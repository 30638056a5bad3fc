#pragma once

#include <QJsonObject>

class AppModel;
class ComingUpPage;
class DayPage;

// The day pages as their reference dumps show them: every text, count, flag and the place of
// the now line, in the order the page draws them.
QJsonObject dump(const AppModel &model, const DayPage &page);
QJsonObject dump(const AppModel &model, const ComingUpPage &page);
