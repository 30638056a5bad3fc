#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct TodayCounts;

class QWidget;

// What a Home card puts inside its frame. A row count is the number of list rows the content is
// asked to draw; the frame shows the largest count of `lines` that fits the cell. Heights come
// from the counts alone, so the grid never lays a card out to measure it.
class CardBody {
public:
    struct Lines {
        int lower = 0;
        int upper = 0;
    };

    virtual ~CardBody() = default;

    virtual Lines lines() const = 0;
    // For a single row count: whether the content stretches to the height offered.
    virtual bool grows() const { return false; }
    // The footer text for a row count; none for no text.
    virtual std::optional<QString> footer(int) const { return std::nullopt; }
    // The content's own height for a row count at a width.
    virtual qreal height(int rows, qreal width) const = 0;
    // The content for a row count, new; the frame owns it.
    virtual QWidget *build(int rows) const = 0;
    // What the content shows for a row count, a line of text a part, for the page's dumps.
    virtual QStringList describe(int) const { return {}; }
    // Fills in what the content read that the counts strip shows too.
    virtual void count(TodayCounts &) const {}
    // Whether the content reads nothing of the model and fits any width, so the card stays as
    // built for as long as it is on the page, whatever changes.
    virtual bool lasting() const { return false; }
    // Takes a later read of the same card in place of this one's and shows it in `built`, the
    // content made for `rows` before, without making it anew. False when the content must be
    // made again: the body then shows the later read once built.
    virtual bool takeOver(CardBody &, QWidget &, int) { return false; }
};
