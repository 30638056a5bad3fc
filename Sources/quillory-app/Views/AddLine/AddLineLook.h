#pragma once

#include "Index/Project.h"

#include <QString>

#include <optional>

class AddLine;
class AskBox;
class QuickAdder;

// What an add-or-ask line shows, worked out from the line, Ask and the adder each time it is drawn:
// the leading symbol, the stop button and the Add or Ask button. Every line view and quick add
// box reads it, so they all offer the same buttons for the same state.
struct AddLineLook {
    // Ask may be offered: the model is ready and the line belongs to no project.
    bool ai = false;
    // The text with spaces and tabs trimmed is empty.
    bool blank = true;
    // Return would send the text to Ask.
    bool asking = false;
    // Ask is offered and its newest answer is still being written.
    bool busy = false;
    // The Add or Ask button is shown.
    bool offered = false;
    // "Ask" while asking, else "Add".
    QString button;
    // The button is disabled while an add from the line is being written.
    bool enabled = true;
    // The Ask conversation holds at least one turn.
    bool conversation = false;
    // "sparkles" when Ask is offered, else "plus.circle.fill".
    QString symbol;

    bool operator==(const AddLineLook &) const = default;

    static AddLineLook of(const AskBox &ask, const QuickAdder &adder, AddLine &line,
                          const std::optional<Project> &project = std::nullopt);
    // The stop button: shown while Ask is answering.
    bool stop() const { return busy; }
};
