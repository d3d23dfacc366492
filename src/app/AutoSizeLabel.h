#pragma once

#include <QLabel>

namespace vellicot {

// A label that grows or shrinks to fit each new text, keeping its top-left corner.
class AutoSizeLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setText(const QString& text)
    {
        QLabel::setText(text);
        resize(sizeHint());
    }
};

}  // namespace vellicot
