#pragma once

#include <QJsonArray>
#include <QJsonObject>

class PlanDetail;
class PlansPage;

// What the Plans page shows, for a reference file: its titles, the two sections with each
// row's summary, and the detail of the shown plan.
QJsonObject dump(const PlansPage &page);
// The detail: header, explanation, warning, action row and step rows.
QJsonObject dump(const PlanDetail &detail);
