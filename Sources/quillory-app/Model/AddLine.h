#pragma once

#include "Index/Project.h"
#include "Model/Dest.h"
#include "Model/Observed.h"
#include "Model/QuickPlan.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

class AskBox;
class ProjectBook;
class QuickAdder;
class TaskQueue;

// One add-or-ask line: what is typed, the destination or the Ask choice the user forced, the add
// being written and the confirmation after it. Return sends a question to Ask and writes
// anything else into its app (and into a project when the line belongs to one).
class AddLine : public QObject {
    Q_OBJECT
    // Emptying it puts `preset` and `asks` back to none: a cleared line routes by itself again.
    QUILLORY_OBSERVED_CUSTOM(QString, text, setText);
    QUILLORY_OBSERVED(std::optional<Dest>, preset, setPreset);
    // Yes sends to Ask, no adds, none lets the question test decide.
    QUILLORY_OBSERVED(std::optional<bool>, asks, setAsks);
    QUILLORY_OBSERVED(bool, saving, setSaving) = false;
    // Shown for 3 seconds after an add.
    QUILLORY_OBSERVED(std::optional<QString>, flash, setFlash);
    // The toolbar line's drop-down; only the model's shared line uses it.
    QUILLORY_OBSERVED(bool, open, setOpen) = false;
    // Each rise asks the line's views to put the focus into its field.
    QUILLORY_OBSERVED(int, focusRequest, setFocusRequest) = 0;

public:
    static constexpr double flashSeconds = 3;

    explicit AddLine(QObject *parent = nullptr) : QObject(parent) {}

    // The drop-down's frame in window coordinates, written by the drop-down for its closer.
    QRect dropRect;

    // Whether Return would send the text to Ask; `ai` says whether Ask may be offered here.
    bool asking(const AskBox &ask, bool ai) const;
    // The plan of the text with the forced destination, as `adder` reads it. Every view of the
    // line asks for it on each key, so one reading serves them all until the next turn of the
    // event loop.
    std::optional<QuickPlan> plan(const QuickAdder &adder);
    QString placeholder(bool ai, const std::optional<Project> &project) const;
    // Return: sends a question, or starts writing the add on the task queue. A blank
    // line, or one already saving, does nothing.
    struct Parts {
        AskBox &ask;
        TaskQueue &tasks;
        ProjectBook &projects;
        QuickAdder &adder;
    };
    void save(const Parts &parts, bool ai, std::optional<Project> project);

    // The confirmation of an add that returned `id` (empty when the app gave none).
    static QString confirmation(const QuickAdder &adder, const QuickPlan &plan, const std::optional<QString> &place,
                                const std::optional<Project> &project, const QString &id);

private:
    struct Planned {
        const QuickAdder *adder;
        QString text;
        std::optional<Dest> preset;
        std::optional<QuickPlan> plan;
    };
    std::optional<Planned> planned;
    struct Question {
        QString text;
        bool conversation;
        bool question;
    };
    mutable std::optional<Question> question;
};
