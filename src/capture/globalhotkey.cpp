/*
 * Holds one key combination for the whole session through a replaceable backend. The backend has
 * to be set first, by useSessionKeys() or setBackend(); registerShortcut() then swaps the old
 * combination for the new one, and a press travels from the backend's signal to activated().
 * Changing the backend drops the registration, so the shortcut must be registered again
 * afterwards.
 */
#include "capture/globalhotkey.h"

#include "capture/capturelog.h"
#include "capture/hotkeybackend.h"
#include "capture/x11hotkeys.h"
#include "platform/sharedinstance.h"

// Starts with a reason in place, so settingsWarning() has something to show before any backend is
// set.
GlobalHotKey::GlobalHotKey(QObject *parent)
    : QObject(parent)
    , m_unavailable(noDisplayText())
{ }

GlobalHotKey::~GlobalHotKey() = default;

GlobalHotKey &GlobalHotKey::shared()
{
    if (GlobalHotKey *installed = SharedInstance<GlobalHotKey>::installed())
        return *installed;
    // Made once, on first use, and never deleted.
    static GlobalHotKey *instance = [] { // outside the application
        auto *made = new GlobalHotKey();
        made->useSessionKeys();
        return made;
    }();
    return *instance;
}

void GlobalHotKey::useSessionKeys()
{
    QString reason;
    std::unique_ptr<HotKeyBackend> backend = X11HotKeys::open(&reason);
    setBackend(std::move(backend), reason);
}

void GlobalHotKey::setBackend(std::unique_ptr<HotKeyBackend> backend, const QString &unavailableReason)
{
    // The old backend must let go before the assignment below destroys it; its signal connection
    // ends with it.
    if (m_backend && m_registered)
        m_backend->release(*m_registered);
    m_registered.reset();
    m_backend = std::move(backend);
    // The reason is kept even beside a working backend, but it is shown only while there is none.
    m_unavailable = unavailableReason.isEmpty() ? noDisplayText() : unavailableReason;
    if (m_backend)
        connect(m_backend.get(), &HotKeyBackend::pressed, this, &GlobalHotKey::pressed);
    setTaken(false);
}

void GlobalHotKey::registerShortcut(QuickCaptureShortcut::Choice choice)
{
    // Releasing first also lets the same choice be registered again without meeting its own grab.
    if (m_backend && m_registered)
        m_backend->release(*m_registered);
    m_registered.reset();
    setTaken(false);
    const std::optional<QuickCaptureShortcut::Grab> grab = QuickCaptureShortcut::grab(choice);
    // By now the old combination is gone and the taken mark cleared, so a choice without a
    // combination leaves nothing held.
    if (!grab || !m_backend)
        return;
    switch (m_backend->grab(*grab)) {
    case HotKeyBackend::Result::grabbed:
        // Set only on success, so release() is asked only for combinations that were really
        // grabbed.
        m_registered = grab;
        break;
    case HotKeyBackend::Result::taken:
        qCDebug(lcCapture) << "Another program holds the quick capture shortcut"
                           << QuickCaptureShortcut::storedValue(choice);
        setTaken(true);
        break;
    // Not marked as taken, since no other program is known to hold the combination.
    case HotKeyBackend::Result::failed:
        qCWarning(lcCapture) << "The quick capture shortcut could not be grabbed"
                             << QuickCaptureShortcut::storedValue(choice);
        break;
    }
}

QString GlobalHotKey::settingsWarning() const
{
    // Without a backend nothing can be grabbed, so this reason goes before the taken text.
    if (!m_backend)
        return m_unavailable;
    return m_taken ? takenText() : QString();
}

QString GlobalHotKey::takenText()
{
    return tr("Another program already uses this shortcut. Pick another one.");
}

QString GlobalHotKey::waylandText()
{
    return tr("This desktop doesn’t let programs take a shortcut for the whole session, so the shortcut "
              "can’t work here. Open Quick Capture from the tray icon, or give it a shortcut in the "
              "desktop’s own keyboard settings with the command “velka velka://capture”.");
}

QString GlobalHotKey::noDisplayText()
{
    return tr("The shortcut needs an X11 desktop session, and there is none.");
}

void GlobalHotKey::setTaken(bool taken)
{
    // Keeps takenChanged to real changes, although each registration clears the mark first.
    if (m_taken == taken)
        return;
    m_taken = taken;
    Q_EMIT takenChanged(taken);
}

void GlobalHotKey::pressed()
{
    Q_EMIT activated();
}

#include "moc_globalhotkey.cpp"
