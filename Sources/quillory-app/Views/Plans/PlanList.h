#pragma once

#include "Date.h"
#include "Plans/Plan.h"
#include "Views/Rows/RowListView.h"

#include <optional>

// The plan list of the Plans page: "Waiting for you" and "History", each under its caption,
// a row per plan (its title over its state dot and summary line), one plan picked at most.
// Choosing a row (a click, Return or Space), or clearing the choice (the same with Ctrl on the
// picked row), is announced; picking from the page is not.
class PlanList final : public RowListView {
    Q_OBJECT

public:
    static constexpr int width = 290;

    explicit PlanList(const RowParts &rows, QWidget *parent = nullptr);

    // The sections and the time the summaries are worded at; rows of plans already shown are
    // repainted, not set anew, when only their plans changed.
    void setPlans(const QList<Plan> &waiting, const QList<Plan> &history, Date now);
    // Rewords the summaries at another time.
    void setNow(Date now);
    // Picks the row of that plan, or none, without announcing it.
    void select(const std::optional<QString> &id);
    std::optional<QString> selected() const { return picked; }
    // The headings and rows as shown: a heading's label, or a plan's title and line.
    QStringList texts() const;

    // Choosing a plan's row.
    void activate(Spot spot) override;
    QRect contentRect(const QRect &row) const override;

signals:
    // The user chose a row, or cleared the choice.
    void chosen(const std::optional<QString> &id);

private:
    // The rows of the sections, worded at the time given last, the picked plan lit.
    void showPlans();

    QList<Plan> waiting;
    QList<Plan> history;
    Date now;
    std::optional<QString> picked;
};
