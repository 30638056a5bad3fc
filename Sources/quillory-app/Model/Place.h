#pragma once

#include "Model/Pane.h"

#include <QString>

// One place of the main window, and one entry of its history: a page and the search shown
// with it (empty when none is typed).
struct Place {
    Pane pane;
    QString query;
    bool operator==(const Place &) const = default;
};

size_t qHash(const Place &place, size_t seed = 0) noexcept;
