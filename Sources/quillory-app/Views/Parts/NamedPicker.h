#pragma once

#include <QComboBox>

// A pop-up picker that a screen reader names by what it picks for (its accessible name, such as
// the app a reach is chosen for) and whose choice it reads as the value. Qt's own reading of a
// combo box on this platform takes the current choice for its name, so every picker would be
// called "Read" or "Off".
class NamedPicker final : public QComboBox {
    Q_OBJECT

public:
    explicit NamedPicker(QWidget *parent = nullptr);
};
