#pragma once

#include "Index/Project.h"
#include "Model/AddLine.h"

#include <QLineEdit>
#include <QPointer>

#include <optional>

class AskBox;

// The text field of an add line, bound both ways to the line's text. Return saves the line with
// Ask offered as the model says now; each rise of the line's focus request puts the focus here,
// but only while the field is on screen: a line view not shown takes no request.
class LineField final : public QLineEdit {
    Q_OBJECT

public:
    LineField(const AddLine::Parts &adds, AddLine &line, std::optional<Project> project, qreal pixels, QWidget *parent = nullptr);

    // Return and the line's Add or Ask button.
    void save();

signals:
    void focusChanged(bool focused);
    void escaped();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AddLine::Parts adds;
    // Null once the model has gone: a quick add's own line outlives it.
    QPointer<AskBox> ask;
    QPointer<AddLine> line;
    std::optional<Project> project;
};
