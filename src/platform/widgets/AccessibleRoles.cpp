/*
 * Keeps a map from class name to role, which the factory withRole() reads when Qt asks it for an
 * object's accessible interface.
 */
#include "AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

#include <map>

namespace vellicot {
namespace {

std::map<QString, QAccessible::Role>& roles()
{
    static std::map<QString, QAccessible::Role> byClass;
    return byClass;
}

QAccessibleInterface* withRole(const QString& className, QObject* object)
{
    const auto role = roles().find(className);
    auto* widget = qobject_cast<QWidget*>(object);
    // Null tells Qt that this factory has nothing for the object, and its search goes on.
    if (role == roles().end() || !widget)
        return nullptr;
    return new QAccessibleWidget(widget, role->second);
}

}  // namespace

void giveAccessibleRole(const char* className, QAccessible::Role role)
{
    // An empty map marks the first call, so the factory is installed once.
    if (roles().empty())
        QAccessible::installFactory(withRole);
    roles()[QString::fromLatin1(className)] = role;
}

}  // namespace vellicot
