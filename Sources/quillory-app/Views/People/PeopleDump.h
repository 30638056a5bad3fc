#pragma once

#include <QJsonObject>

class PeoplePage;
class PersonPage;

// The People page and a person's page as their reference dumps show them: every text, count,
// button and row, in the order the page draws them.
QJsonObject dump(const PeoplePage &page);
QJsonObject dump(const PersonPage &page);
