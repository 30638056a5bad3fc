#pragma once

#include <QJsonObject>

class HomePage;
class StatStrip;

// Home as its view-models give it, for the page's reference dumps.
QJsonObject dump(const HomePage &page);
QJsonObject dump(const StatStrip &strip);
