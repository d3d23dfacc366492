#include "PushButton.h"

#include <QShortcutEvent>

namespace vellicot {

bool PushButton::event(QEvent* event)
{
    if (event->type() != QEvent::Shortcut || !isEnabled())
        return QPushButton::event(event);
    // An accelerator shared by two controls moves the focus between them instead.
    if (static_cast<QShortcutEvent*>(event)->isAmbiguous())
        return QPushButton::event(event);
    setFocus(Qt::ShortcutFocusReason);
    click();
    return true;
}

}  // namespace vellicot
