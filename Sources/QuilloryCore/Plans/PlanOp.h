/*
 * Names the kinds of change and turns them into text and back: rawValue gives the word for a case,
 * and fromRaw finds the case by comparing against rawValue for each entry of allCases. Plans.cpp
 * stores steps with these words, so changing one makes plans saved earlier unreadable.
 */
#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// What one plan step changes. The raw value is the case name.
enum class PlanOp {
    addToProject,
    copyToNotes,
    moveToFolder,
    archive,
    moveToList,
    merge,
};

inline QString rawValue(PlanOp value)
{
    switch (value) {
    case PlanOp::addToProject: return QStringLiteral("addToProject");
    case PlanOp::copyToNotes: return QStringLiteral("copyToNotes");
    case PlanOp::moveToFolder: return QStringLiteral("moveToFolder");
    case PlanOp::archive: return QStringLiteral("archive");
    case PlanOp::moveToList: return QStringLiteral("moveToList");
    case PlanOp::merge: return QStringLiteral("merge");
    }
    return {};
}

namespace PlanOpInfo {

// A case added to the enum must be added here as well as in rawValue: fromRaw searches only this
// list, so a case left out could be written but not read back.
inline const QList<PlanOp> &allCases()
{
    static const QList<PlanOp> cases{
        PlanOp::addToProject,
        PlanOp::copyToNotes,
        PlanOp::moveToFolder,
        PlanOp::archive,
        PlanOp::moveToList,
        PlanOp::merge,
    };
    return cases;
}

// Exactly a case name; none for any other text.
inline std::optional<PlanOp> fromRaw(const QString &raw)
{
    for (PlanOp value : allCases())
        if (rawValue(value) == raw)
            return value;
    return std::nullopt;
}

} // namespace PlanOpInfo

inline size_t qHash(PlanOp value, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(value), seed);
}
