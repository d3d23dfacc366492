#pragma once

namespace vellicot {

// How many cores this process may run on (fewer than the machine has when it is
// held to some); at least one.
int usableCores();

}  // namespace vellicot
