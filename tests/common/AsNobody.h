#pragma once

#include <functional>

namespace vellicot::test {

// Runs work in a child process as the unprivileged user nobody (as the current
// user when that is not root already) and returns what work returned; -1 when
// the child could not give up its privileges.
int runAsNobody(const std::function<int()>& work);

}  // namespace vellicot::test
