/*
 * Turns a listing card into a column of widgets and works out beforehand how high that column is.
 * height and build go through the same sequence of note, rows, spacer and quotation, so a piece
 * added to one must be added to the other. Both ask the card afresh for the given row count.
 */
#include "Views/Home/RowsBody.h"

#include "Model/AppModel.h"
#include "Views/Home/FillLayout.h"
#include "Views/Home/HighlightBlock.h"
#include "Views/Home/HomeCard.h"
#include "Views/Home/HomeRowView.h"
#include "Views/Home/NoteBody.h"

#include <cmath>

namespace {

// Rounded up to a whole number, so the int conversion in build loses nothing and agrees with the
// sum in height.
qreal rowHeight()
{
    return std::ceil(HomeRowView::rowHeight());
}

} // namespace

// The body owns the card, which must not be null, and only refers to the model, which must outlive
// it.
RowsBody::RowsBody(AppModel &model, std::unique_ptr<RowsCard> card) : model(model), listing(std::move(card)) {}

qreal RowsBody::height(int rows, qreal width) const
{
    QList<qreal> pieces;
    if (const std::optional<NoteLine> note = listing->note())
        pieces.append(NoteBody::height(model.navigation(), *note));
    // Counts the rows the card really returns, which can be fewer than were asked for.
    for (qsizetype k = listing->rows(rows).size(); k > 0; --k)
        pieces.append(rowHeight());
    if (const std::optional<Item> quote = listing->quote()) {
        // The spacer above it takes no height of its own.
        pieces.append(0);
        pieces.append(HighlightBlock::heightAt(*quote, width));
    }
    // Gaps lie between pieces: two rows and a quotation make four pieces with the spacer, so three
    // gaps. No pieces give 0, not -1.
    qreal total = HomeCard::spacing * qreal(std::max<qsizetype>(pieces.size() - 1, 0));
    for (qreal piece : pieces)
        total += piece;
    return total;
}

QWidget *RowsBody::build(int rows) const
{
    auto *content = new QWidget;
    auto *stack = new FillLayout(HomeCard::spacing, content);
    if (const std::optional<NoteLine> note = listing->note()) {
        // Made without a parent, unlike the widgets below, so adding it to the stack is what
        // places it in the content.
        QWidget *line = NoteBody::make(model.navigation(), *note);
        line->setFixedHeight(int(NoteBody::height(model.navigation(), *note)));
        stack->addWidget(line);
    }
    for (const HomeRow &row : listing->rows(rows)) {
        auto *view = new HomeRowView(model, row, content);
        view->setFixedHeight(int(rowHeight()));
        stack->addWidget(view);
    }
    if (const std::optional<Item> quote = listing->quote()) {
        // Takes what the cell has beyond the rows, so the quotation sits at the bottom.
        auto *spacer = new QWidget(content);
        spacer->setMinimumHeight(0);
        stack->addWidget(spacer);
        stack->addWidget(new HighlightBlock(model, *quote, content));
    }
    return content;
}
