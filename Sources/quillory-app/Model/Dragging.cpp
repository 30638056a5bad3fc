/*
 * Keeps one dragged item for the whole process, empty until assigned.
 */
#include "Model/Dragging.h"

std::optional<Item> &Dragging::item()
{
    static std::optional<Item> dragged;
    return dragged;
}
