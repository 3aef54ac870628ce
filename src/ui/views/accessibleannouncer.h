#pragma once

#include "platform/announcer.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

class QWidget;

// Announces through the widget that has the keyboard focus: the sentence becomes the widget's
// accessible description for as long as the focus stays there, and the change is sent to the
// accessibility bus, where a screen reader speaks a new description of the focused widget. When
// the focus moves on, the widget gets its own description back. With no focused widget, the
// active window speaks. Needs a QApplication; main thread only.
class AccessibleAnnouncer : public Announcer
{
public:
    AccessibleAnnouncer();
    ~AccessibleAnnouncer() override;

    void announce(const QString &sentence) override;

    // Makes a new AccessibleAnnouncer the shared announcer.
    static void install();

private:
    void restore();

    QMetaObject::Connection m_focusWatch;
    QPointer<QWidget> m_speaker;
    QString m_ownDescription;
};
