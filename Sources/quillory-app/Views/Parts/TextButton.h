#pragma once

#include <QToolButton>

// The borderless text buttons of Home's cards and bars: a label in a pixel size, weight and
// label colour, an optional trailing symbol. Tab reaches it and the style rings it; a click
// leaves the keyboard where it was.
class TextButton final : public QToolButton {
    Q_OBJECT

public:
    TextButton(const QString &text, qreal size, QFont::Weight weight, QColor (*ink)(const QPalette &), QWidget *parent = nullptr);

    // The symbol drawn after the text at a pixel size, 3 px away.
    void setTrailing(const QString &symbol, qreal size);
};
