#pragma once

#include "Index/Project.h"
#include "Model/Dest.h"
#include "Model/QuickPlan.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What an add line adds through: the plan of a typed line, its writing into its app, and the
// wording of where it went.
class QuickAdder {
public:
    virtual ~QuickAdder() = default;

    // Where a typed line goes and when: none for a line of blanks alone. `preset` is the
    // destination forced in the add line's menu.
    virtual std::optional<QuickPlan> plan(const QString &text, std::optional<Dest> preset) const = 0;
    // Writes the plan into its app; the project only picks the Reminders list or Notes folder
    // it mirrors to. Answers the new item's id, "" when the app gives none, or none when
    // nothing was written.
    virtual QCoro::Task<std::optional<QString>> addItem(QuickPlan plan, std::optional<Project> project) = 0;
    // The one-line wording of where and when ("Reminders ▸ Garden · Friday").
    virtual QString describe(const QuickPlan &plan, const std::optional<QString> &place) const = 0;
};
