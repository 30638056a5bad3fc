#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// Runs a workflow's actions in order on the given input and answers the text its output action
// hands back (empty when it has none). The actions known here are the ones our own shortcuts
// use: take the input as a dictionary, get a value for a key, create a Freeform board, get the
// links of a board or a text, make a text, and output. Any other action, or a reference to a
// result that was not made, throws ToolError.
namespace WorkflowRunner {

QString run(const QVariantMap &workflow, const QByteArray &input);

}
