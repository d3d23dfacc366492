#pragma once

#include <QWidget>

namespace vellicot {

// Says a text to a screen reader without showing it: an empty notification that
// appears to the accessibility bus with the text as its name, as a desktop's
// notices do, which screen readers speak when they appear.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);
    void announce(const QString& text);
};

}  // namespace vellicot
