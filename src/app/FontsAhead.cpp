#include "FontsAhead.h"

#include "WindowFont.h"

#include <QFontMetrics>

namespace vellicot {

FontsAhead::FontsAhead()
    : thread_([plain = windowFont()] {
          // Japanese and Latin letters, as the window's texts hold both.
          const QString text = QStringLiteral("コピー Copy");
          (void)QFontMetrics(plain).horizontalAdvance(text);
          (void)QFontMetrics(headingFont(plain)).horizontalAdvance(text);
      })
{
}

FontsAhead::~FontsAhead()
{
    thread_.join();
}

}  // namespace vellicot
