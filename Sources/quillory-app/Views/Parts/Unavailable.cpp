/*
 * Stacks a symbol, a title and a description in a column centred in the page. The labels are made
 * without a parent and get this widget as theirs from the layout. The description's size is not
 * left to the layout but fixed anew at each resize.
 */
#include "Views/Parts/Unavailable.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/PixelFont.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int symbolSize = 44;
constexpr int textWidth = 420;

} // namespace

Unavailable::Unavailable(const QString &symbol, const QString &label, const QString &description, QWidget *parent)
    : QWidget(parent), title(new QLabel(label)), text(mutedLabel(description, 13))
{
    setObjectName(QStringLiteral("unavailable"));
    auto *picture = new QLabel;
    // The symbol is drawn once, in the colour and pixel density that hold at construction.
    picture->setPixmap(Symbols::pixmap(symbol, symbolSize, Color::secondary(palette()), devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    // Plain text, so that markup in the title is shown as typed.
    title->setTextFormat(Qt::PlainText);
    title->setFont(pixelFont(20, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    title->setObjectName(QStringLiteral("unavailableLabel"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setObjectName(QStringLiteral("unavailableDescription"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    // Equal stretches above and below keep the column in the middle of the height.
    column->addStretch(1);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void Unavailable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The description takes its width from the page, up to its widest, and the height its lines
    // need at that width: a wrapped label left to size itself guesses a height, and cuts lines.
    const QMargins margins = layout()->contentsMargins();
    // With margins of 10 on each side, a page 300 wide gives 280 and one 600 wide gives 420. The
    // lower bound keeps the width positive in a page narrower than its margins.
    const int width = std::clamp(this->width() - margins.left() - margins.right(), 1, textWidth);
    text->setFixedSize(width, text->heightForWidth(width));
}

QString Unavailable::label() const
{
    return title->text();
}

QString Unavailable::description() const
{
    return text->text();
}
