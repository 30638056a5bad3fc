#pragma once

#include "GenerationSchema.h"

#include <QPointer>
#include <QString>

class AskBox;

// The records of the tools a tool session gets: the conversation they read and write, the name
// the model calls them by and what they do. Each has the schema of its arguments.
struct AskTool {
    QPointer<AskBox> box;
    QString name;
    QString description;
};

struct FindTool : AskTool {
    static GenerationSchema arguments();
};
struct DayTool : AskTool {
    static GenerationSchema arguments();
};
struct PersonTool : AskTool {
    static GenerationSchema arguments();
};
struct LatestTool : AskTool {
    static GenerationSchema arguments();
};
struct ReadTool : AskTool {
    static GenerationSchema arguments();
};
struct AddTool : AskTool {
    static GenerationSchema arguments();
};
