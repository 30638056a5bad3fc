#pragma once

#include "Date.h"
#include "Plans/Plan.h"

#include <QListView>

#include <optional>

class PlanListModel;

// The plan list of the Plans page: "Waiting for you" and "History", each with a plain heading
// and a painted row per plan (its title over its state dot and summary line), one plan
// selected at most. Choosing a row, or clearing the choice, is announced; selecting from the
// page is not.
class PlanList final : public QListView {
    Q_OBJECT

public:
    static constexpr int width = 290;

    explicit PlanList(QWidget *parent = nullptr);

    // The sections and the time the summaries are worded at; rows of plans already shown are
    // repainted, not rebuilt, when only their plans changed.
    void setPlans(const QList<Plan> &waiting, const QList<Plan> &history, Date now);
    // Rewords the summaries at another time.
    void setNow(Date now);
    // Selects the row of that plan, or none, without announcing it.
    void select(const std::optional<QString> &id);
    std::optional<QString> selected() const;
    // The headings and rows as shown: a heading's label, or a plan's title and line.
    QStringList texts() const;

signals:
    // The user chose a row, or cleared the choice.
    void chosen(const std::optional<QString> &id);

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    PlanListModel *rows;
    bool selecting = false;
};
