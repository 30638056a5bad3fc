/*
 * Keeps the address of the updater made last for current(), null once that one is gone.
 */
#include "Views/Parts/UpdateControl.h"

namespace {

UpdateControl *made = nullptr;

} // namespace

UpdateControl::UpdateControl()
{
    made = this;
}

UpdateControl::~UpdateControl()
{
    // An earlier updater going away leaves a later one in place.
    if (made == this)
        made = nullptr;
}

UpdateControl *UpdateControl::current()
{
    return made;
}

#include "moc_UpdateControl.cpp"
