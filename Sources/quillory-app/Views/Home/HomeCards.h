#pragma once

#include "Model/HomeCardID.h"

class AppModel;
class HomeCard;
class QWidget;

namespace HomeCards {

// The card view of a Home card, new, for a cell of that column width.
HomeCard *make(HomeCardID card, AppModel &model, qreal width, QWidget *parent = nullptr);

} // namespace HomeCards
