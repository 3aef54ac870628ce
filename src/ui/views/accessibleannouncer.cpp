/*
 * Borrows the accessible description of one widget at a time. announce() saves the widget's own
 * description before the first sentence replaces it, and restore() puts it back when the focus
 * leaves or another widget has to speak.
 */
#include "ui/views/accessibleannouncer.h"

#include "ui/uilog.h"

#include <QApplication>
#include <QWidget>

AccessibleAnnouncer::AccessibleAnnouncer()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_focusWatch = QObject::connect(app, &QApplication::focusChanged, [this](QWidget *old, QWidget *) {
            if (old && old == m_speaker)
                restore();
        });
    }
}

AccessibleAnnouncer::~AccessibleAnnouncer()
{
    // The connection has no receiver object to end it, and its lambda captures `this`, so it must
    // be cut here.
    QObject::disconnect(m_focusWatch);
}

void AccessibleAnnouncer::install()
{
    Announcer::setShared(std::make_shared<AccessibleAnnouncer>());
}

void AccessibleAnnouncer::announce(const QString &sentence)
{
    if (sentence.isEmpty())
        return;
    QWidget *speaker = QApplication::focusWidget();
    if (!speaker)
        speaker = QApplication::activeWindow();
    if (!speaker) {
        qCDebug(lcUi) << "Nothing has the focus to announce:" << sentence;
        return;
    }
    if (m_speaker && m_speaker != speaker)
        restore();
    // Saved only when a widget starts speaking; on a second sentence the current description is
    // already ours, not the widget's own.
    if (!m_speaker) {
        m_speaker = speaker;
        m_ownDescription = speaker->accessibleDescription();
    }
    // Every set of the description sends its change to the accessibility bus, the same sentence
    // again included, so a repeated notice is spoken again.
    speaker->setAccessibleDescription(sentence);
}

void AccessibleAnnouncer::restore()
{
    if (m_speaker)
        m_speaker->setAccessibleDescription(m_ownDescription);
    m_speaker.clear();
    m_ownDescription.clear();
}
