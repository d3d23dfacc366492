#include "AheadOfTheWindow.h"

#include "WindowFont.h"

#include <QFontMetrics>

namespace vellicot {

AheadOfTheWindow::AheadOfTheWindow()
    : fonts_([plain = windowFont()] {
          // Japanese and Latin letters, as the window's texts hold both.
          const QString text = QStringLiteral("コピー Copy");
          (void)QFontMetrics(plain).horizontalAdvance(text);
          (void)QFontMetrics(headingFont(plain)).horizontalAdvance(text);
      })
{
}

}  // namespace vellicot
