#pragma once

// What assistive technology finds at the application's root: only the windows on screen. Qt's
// own root lists every window the application ever made, shown or not, and a hidden window's
// rows go on reporting themselves as showing (their state follows their place in the window,
// not the window), so a walk of the desktop would read out a quick-hidden window whole.
namespace AccessibleRoot {

// Puts this root in place of Qt's; once is enough, more changes nothing.
void install();

} // namespace AccessibleRoot
