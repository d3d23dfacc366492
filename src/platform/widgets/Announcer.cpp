/*
 * Hides, renames and shows one zero-size widget, so that the same text twice in a row appears anew
 * each time.
 */
#include "Announcer.h"

#include "AccessibleRoles.h"

namespace vellicot {

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    giveAccessibleRole(staticMetaObject.className(), QAccessible::Notification);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    hide();
}

void Announcer::announce(const QString& text)
{
    hide();
    setAccessibleName(text);
    show();
}

}  // namespace vellicot
