#pragma once

#include <QFont>

namespace vellicot {

// The window's face and size, and its headings'. Safe from any thread once the
// application exists.
QFont windowFont();
QFont headingFont(const QFont& windowFont);

}  // namespace vellicot
