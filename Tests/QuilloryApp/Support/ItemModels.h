#pragma once

class QWidget;

// The item models the views of a test bind, checked as Qt's model tester checks them.
namespace ItemModels {

// Puts a model tester in its fatal mode on the model of every item view in `widget` (the widget
// itself among them) that has none yet, so that a model which misstates a reset, an insertion, a
// move, a removal or a change of its rows ends the run there. Answers how many models now have
// one; a model set on a view later is not covered.
int watch(QWidget &widget);

}
