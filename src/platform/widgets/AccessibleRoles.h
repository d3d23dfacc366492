#pragma once

#include <QAccessible>

namespace vellicot {

// Gives every widget of a class (its meta-object's name, with its namespace) the
// role that screen readers are told, where the toolkit's own is not the one meant:
// a plain widget as the program's main window reads as a filler otherwise.
void giveAccessibleRole(const char* className, QAccessible::Role role);

}  // namespace vellicot
