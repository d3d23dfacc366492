#pragma once

#include "DesktopServices.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <map>
#include <string>

namespace vellicot {

// Notifications through org.freedesktop.Notifications on the session bus: the
// program's name and icon, its desktop entry, the text's first line as the summary
// and the rest as the body. Where the service shows actions, the notice has one
// that shows the run's folder in the file manager (org.freedesktop.FileManager1),
// else opens it with xdg-open.
class BusNotifications : public QObject, public Notifications {
    Q_OBJECT

public:
    void notify(const std::string& text, const std::string& folder) override;

private slots:
    void activationToken(uint id, const QString& token, const QDBusMessage& signal);
    void actionInvoked(uint id, const QString& action, const QDBusMessage& signal);
    void closed(uint id, const QDBusMessage& signal);

private:
    void send(const QString& text, const std::string& folder, bool withAction);
    void listen();
    void showFolder(const QString& uri, const QString& token);

    struct Shown {
        std::string folder;
        QString token;
        QString owner;  // the unique name of the service that showed it
    };
    // The notice a signal is about, when the service that showed it sent it.
    Shown* noticeOf(uint id, const QDBusMessage& signal);
    // The notices on show that carry the action, by their id.
    std::map<uint, Shown> shown_;
    bool listening_ = false;
};

}  // namespace vellicot
