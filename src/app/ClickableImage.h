#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace vellicot {

// A picture that reacts to a click of the mouse; it never takes the keyboard focus.
class ClickableImage : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
    }
};

}  // namespace vellicot
