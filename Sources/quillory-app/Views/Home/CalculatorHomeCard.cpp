#include "Views/Home/CalculatorHomeCard.h"

#include "Views/Parts/CalculatorCard.h"

#include <QHBoxLayout>

namespace {

constexpr int inset = 16;
constexpr int top = 2;

} // namespace

qreal CalculatorHomeCard::height(int, qreal) const
{
    if (!natural)
        natural = CalculatorCard(false).sizeHint().height();
    return top + *natural;
}

QWidget *CalculatorHomeCard::build(int) const
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(inset, top, inset, 0);
    row->setSpacing(0);
    auto *calculator = new CalculatorCard(false, content);
    calculator->setMaximumWidth(widest);
    // Only a vertical alignment: the calculator takes the width up to its limit and the layout
    // centres what is left over.
    row->addWidget(calculator, 1, Qt::AlignTop);
    return content;
}
