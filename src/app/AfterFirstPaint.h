#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace vellicot {

// Runs work once, after the window's first paint has been handled: what can wait
// for it (taking a name on the session bus) never delays the window.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> work_;
};

}  // namespace vellicot
