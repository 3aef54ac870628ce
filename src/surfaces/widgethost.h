#pragma once

// Where the desktop widgets live, as the widget feed sees it: whether any of them is placed, and
// a signal when that may have changed. The velka-widgets program owns a name on the session bus
// while it shows a widget; DBusWidgetHost watches that name.

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusServiceWatcher;

class WidgetHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether at least one widget is placed; a question that cannot be answered is a no.
    virtual bool hasPlacedWidgets() const = 0;

Q_SIGNALS:
    // A widget was placed where none was, or the last one went.
    void placementChanged();
};

class DBusWidgetHost : public WidgetHost
{
    Q_OBJECT

public:
    explicit DBusWidgetHost(const QDBusConnection &bus, const QString &name, QObject *parent = nullptr);
    // The session bus and the widget program's name.
    static DBusWidgetHost *session(QObject *parent = nullptr);

    bool hasPlacedWidgets() const override;

private:
    QDBusConnection m_bus;
    QString m_name;
    QDBusServiceWatcher *m_watcher = nullptr;
};
