/*
 * Shows a symbol, a wrapping sentence and a button in one row, and mirrors a problem kept
 * elsewhere through the callbacks of Line. A click only calls dismiss and does not hide the bar
 * itself: that waits until the change is reported back and follow() reads the sentence anew.
 */
#include "Views/Rows/ProblemBar.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

ProblemBar::ProblemBar(Line line, QWidget *parent) : QWidget(parent), line(std::move(line)), sentence(new QLabel(this)), ok(new QPushButton(QStringLiteral("OK"), this))
{
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.circle"), 16, QColor(0xFF, 0x95, 0x00), devicePixelRatioF()));
    sentence->setWordWrap(true);
    sentence->setFont(pixelFont(12.5));
    sentence->setTextFormat(Qt::PlainText);
    sentence->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(sentence, 1, Qt::AlignVCenter);
    row->addWidget(ok, 0, Qt::AlignVCenter);
    connect(ok, &QPushButton::clicked, this, [this] { this->line.dismiss(); });
    // The bar as context ends the reports when it goes. They tell of later changes alone, so the
    // direct call below is needed to show a problem that is there already, or to hide the bar at
    // once.
    this->line.follow(this, [this] { follow(); });
    follow();
}

void ProblemBar::follow()
{
    const std::optional<QString> problem = line.problem();
    sentence->setText(problem.value_or(QString()));
    setVisible(problem.has_value());
}

void ProblemBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBar(painter, rect(), palette());
}

void ProblemBar::paintBar(QPainter &painter, const QRect &rect, const QPalette &palette)
{
    painter.fillRect(rect, palette.color(QPalette::Window));
    painter.setPen(Color::withOpacity(Color::primary(palette), 0.12));
    painter.drawLine(rect.topLeft(), rect.topRight());
}

#include "moc_ProblemBar.cpp"
