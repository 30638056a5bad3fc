/*
 * Builds the calculator or the blank cover as one column, with the honeycomb's strip on top.
 * Everything happens in the constructor, and the focus frames go last because that step walks the
 * widgets that exist by then.
 */
#include "Views/Hide/CoverView.h"

#include "Views/Hide/Honeycomb.h"
#include "Views/Parts/CalculatorCard.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

const QString CoverView::browserFailed = QStringLiteral("The browser could not be started.");

CoverView::CoverView(const QString &kind, const QString &problem, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *strip = new QWidget(this);
    strip->setObjectName(QString::fromLatin1(Honeycomb::titleBar));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 3, 4, 3);
    // The stretch pushes the button to the end. Its height of 22 with 3 above and below makes the
    // strip 28 high.
    row->addStretch();
    row->addWidget(Honeycomb::button(strip));
    column->addWidget(strip);

    if (kind == QLatin1String("calculator")) {
        auto *holder = new QWidget(this);
        auto *margin = new QVBoxLayout(holder);
        margin->setContentsMargins(14, 14, 14, 14);
        auto *card = new CalculatorCard(false, holder);
        card->setFixedSize(232, 318);
        // The card and its margins take 260 by 346; with the strip the cover asks for 260 by 374.
        margin->addWidget(card, 0, Qt::AlignCenter);
        column->addWidget(holder);
    } else {
        setAutoFillBackground(true);
        // Alone, this stretch keeps the strip at the top; with the second one below, it centres
        // the problem line.
        column->addStretch();
        if (!problem.isEmpty()) {
            auto *line = new QLabel(problem, this);
            line->setObjectName(QStringLiteral("cover.problem"));
            line->setAlignment(Qt::AlignCenter);
            line->setWordWrap(true);
            column->addWidget(line);
            column->addStretch();
        }
    }
    // The keys keep the look of a calculator at rest, the honeycomb that of a title bar's glyph.
    Honeycomb::noFocusRings(this);
}

#include "moc_CoverView.cpp"
