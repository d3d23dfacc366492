#pragma once

#include <QPushButton>

namespace vellicot {

// A push button whose accelerator (Alt and the underlined letter) presses it at
// the moment of the key, as a click does. The toolkit's own button animates the
// press and clicks a moment later, when a copy run may have moved on to the next
// file or ended: a stop would come a file late, or start another run.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}

protected:
    bool event(QEvent* event) override;
};

}  // namespace vellicot
