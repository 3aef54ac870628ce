/*
 * Drives one showing of the quick-capture panel in two steps: show() settles the find and brings
 * the panel up, then fillFromFrontTab() runs through m_later to read the window that was in front
 * beforehand. Hint, source and reading change through setters that emit changed() only on a
 * difference, and views read the new values back. A send target holds the panel open: while it is
 * set, losing the focus dismisses nothing and a polling loop watches which window is in front.
 * Clearing the target also ends that loop, by advancing m_frontWatch.
 */
#include "capture/quick/quickcapture.h"

#include "capture/globalhotkey.h"
#include "capture/quickcaptureshortcut.h"
#include "history/handoffs.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/sharedinstance.h"
#include "share/sharesession.h"
#include "store/store.h"

#include <QTimer>

QuickCapture::QuickCapture(QObject *parent)
    : QObject(parent)
    , m_session(new ShareSession(this))
{
    // The context object lets Qt drop the action if the controller is destroyed first. Callers
    // check a QPointer as well, which covers a replacement Later that ignores the context.
    m_later = [](std::chrono::milliseconds delay, QObject *context, std::function<void()> action) {
        QTimer::singleShot(delay, context, std::move(action));
    };
}

QuickCapture::~QuickCapture() = default;

QuickCapture &QuickCapture::shared()
{
    // The installed instance wins. The fallback is created on first use and never deleted, so its
    // destructor does not run at exit.
    if (QuickCapture *installed = SharedInstance<QuickCapture>::installed())
        return *installed;
    static QuickCapture *instance = new QuickCapture(); // outside the application
    return *instance;
}

Store *QuickCapture::store() const
{
    // Reads as null again once the store is destroyed, so isStarted() turns false and show() does
    // nothing.
    return m_store.data();
}

Handoffs &QuickCapture::handoffs() const
{
    return m_handoffs ? *m_handoffs : Handoffs::shared();
}

QString QuickCapture::sharedSource()
{
    return tr("another app");
}

QuickCapture::Hint QuickCapture::copyLinkHint(const QString &browser)
{
    return Hint { tr("Velka can’t see %1’s address bar — copy the link there (Ctrl+L, Ctrl+C) and Velka "
                     "takes it from the clipboard. Or paste it here.")
                      .arg(browser),
        false };
}

void QuickCapture::start(Store *store, GlobalHotKey *hotKey, Defaults *defaults)
{
    m_store = store;
    if (!hotKey)
        return;
    // Unique, because a second connection would toggle twice per press and hide the panel it had
    // just shown.
    connect(hotKey, &GlobalHotKey::activated, this, &QuickCapture::toggle, Qt::UniqueConnection);
    Defaults &settings = defaults ? *defaults : Defaults::standard();
    hotKey->registerShortcut(QuickCaptureShortcut::current(settings));
    // The callback holds settings by reference, so the Defaults object must outlive every later
    // change of the setting.
    settings.onChange(QuickCaptureShortcut::settingsKey(), hotKey,
        [hotKey, &settings] { hotKey->registerShortcut(QuickCaptureShortcut::current(settings)); });
}

void QuickCapture::show()
{
    if (!m_store)
        return;
    // Looked at before the panel takes the focus.
    const FrontTabReader::Front front = reader().front();
    // Any showing is a try: from the hot key, the menu or the tray, over a browser or not (a desktop
    // may not say which window is in front, and a link comes from the clipboard anyway).
    Q_EMIT captureTried();

    bool kept = false;
    if (!m_session->isBlank()) {
        const QList<Handoffs::Handoff> waiting = m_session->handoffs(true, handoffs());
        const QDateTime now = Clock::now();
        for (const Handoffs::Handoff &handoff : waiting) {
            // The limit is 1,800,000 ms: a hand-off 29 min 59 s old keeps the find, one exactly 30
            // minutes old does not. One young hand-off among several is enough.
            if (handoff.at.msecsTo(now) < keepSeconds * 1000)
                kept = true;
        }
        // A hand-off to one person selects that person again; one to several people clears the
        // selection.
        if (kept) {
            const QList<qint64> people = waiting.first().contactIds;
            m_session->setSelectedId(
                people.size() == 1 ? std::optional<qint64>(people.first()) : std::nullopt);
        }
    }
    // A blank find gets here too, since kept can only turn true for a find with content.
    if (!kept)
        m_session->clear();

    setHint(std::nullopt);
    setSource(std::nullopt);
    setReading(front.browser);
    setSendTarget(std::nullopt);
    bringUp(true);

    // Opened from Velka itself there is no page in front, only the clipboard to read.
    QPointer<QuickCapture> self(this);
    // Carries the front window sampled above. Asking the reader for it again here could find the
    // panel itself.
    m_later(readDelay, this, [self, front, kept] {
        if (self)
            self->fillFromFrontTab(front, kept);
    });
}

const FrontTabReader &QuickCapture::reader() const
{
    return m_reader ? *m_reader : FrontTabReader::shared();
}

void QuickCapture::fillFromFrontTab(const FrontTabReader::Front &front, bool kept)
{
    const FrontTab::Result result = reader().read(front);
    setReading(std::nullopt);
    switch (result.kind) {
    case FrontTab::Result::Kind::notABrowser:
        setHint(std::nullopt);
        return;
    case FrontTab::Result::Kind::nothingOpen:
        // The one thing a browser in front cannot tell: its address.
        if (m_session->isBlank() && !result.browser.isEmpty())
            setHint(copyLinkHint(result.browser));
        else
            setHint(std::nullopt);
        return;
    case FrontTab::Result::Kind::page:
        break;
    }
    // A kept find survives only if the page in front has the same link key. With page A kept and
    // page B now in front, A is cleared and the blank find below takes B.
    if (kept && ShareSession::linkKey(result.page.url) != m_session->findKey())
        m_session->clear();
    // In a new showing, text typed during the short delay makes the find non-blank, so the page
    // does not overwrite it.
    if (m_session->isBlank()) {
        m_session->setContent(result.page.url);
        if (!result.page.title.isEmpty())
            m_session->setLinkTitle(
                ShareSession::LinkTitle { result.page.url, result.page.title, QString() });
        setSource(result.browser.isEmpty() ? std::nullopt : std::optional<QString>(result.browser));
    }
    setHint(std::nullopt);
}

void QuickCapture::showShared(const std::optional<QString> &link, const std::optional<QString> &text)
{
    if (!m_store)
        return;
    Q_EMIT captureTried();
    m_session->clear();
    setHint(std::nullopt);
    setReading(std::nullopt);
    setSendTarget(std::nullopt);
    setSource(sharedSource());
    // The text serves as the link's title, unless it merely repeats the link. Without a link the
    // text is the find itself, and with neither the find is empty.
    if (link) {
        m_session->setContent(*link);
        if (text && !text->isEmpty() && *text != *link)
            m_session->setLinkTitle(ShareSession::LinkTitle { *link, *text, QString() });
    } else {
        m_session->setContent(text.value_or(QString()));
    }
    bringUp(true);
}

void QuickCapture::toggle()
{
    if (m_panel && m_panel->isShown()) {
        if (m_panel->isActive()) {
            hide();
        } else {
            // Leaves the position and the find alone, whereas show() would decide afresh whether
            // to keep the find.
            bringUp(false);
        }
        return;
    }
    show();
}

void QuickCapture::hide()
{
    setSendTarget(std::nullopt);
    if (m_panel)
        m_panel->dismiss();
}

void QuickCapture::noteSendTarget(const QUrl &url)
{
    // The desktop picks the program by the link's scheme; which one it is shows when it comes
    // forward.
    const QString scheme = url.scheme().toLower();
    // The target must hold some value even for an address without a scheme, because only its
    // presence keeps the panel up.
    setSendTarget(scheme.isEmpty() ? QStringLiteral("unknown") : scheme);
    m_sendProgram.reset();
    // The baseline for the watch: the window in front at the moment of sending does not count as
    // having come forward.
    m_lastFront = reader().front();
    // A new run number makes a poll still pending from an earlier send return, so only one chain
    // of polls continues.
    const quint64 run = ++m_frontWatch;
    QPointer<QuickCapture> self(this);
    m_later(frontWatchInterval, this, [self, run] {
        if (self)
            self->watchFront(run);
    });
}

void QuickCapture::watchFront(quint64 run)
{
    if (run != m_frontWatch || !m_sendTarget)
        return;
    const FrontTabReader::Front front = reader().front();
    if (front != m_lastFront) {
        m_lastFront = front;
        appActivated(front);
    }
    // Checked again because appActivated() may just have cleared the target, and the chain must
    // then end.
    if (run != m_frontWatch || !m_sendTarget)
        return;
    QPointer<QuickCapture> self(this);
    m_later(frontWatchInterval, this, [self, run] {
        if (self)
            self->watchFront(run);
    });
}

void QuickCapture::appActivated(const FrontTabReader::Front &front)
{
    if (!m_panel || !m_panel->isShown() || m_panel->isActive() || !m_sendTarget)
        return;
    if (front.isOwn || front.program.isEmpty())
        return;
    // For example, a mail program comes forward and is remembered; going to Velka and back to mail
    // changes nothing; a terminal then differs from the remembered name and dismisses the panel.
    if (!m_sendProgram) {
        m_sendProgram = front.program;
        return;
    }
    if (front.program == *m_sendProgram)
        return;
    setSendTarget(std::nullopt);
    m_panel->dismiss();
}

void QuickCapture::openInMainWindow()
{
    if (!m_store)
        return;
    // Receivers get the live session, not a snapshot, so they must copy what they need before the
    // panel's find changes.
    Q_EMIT openInMainWindowRequested(m_session);
    setSendTarget(std::nullopt);
    if (m_panel)
        m_panel->dismiss();
}

void QuickCapture::panelLostFocus()
{
    // noteSendTarget() must therefore run before the other program takes the focus, or the panel
    // goes away during the send.
    if (!m_sendTarget && m_panel)
        m_panel->dismiss();
}

void QuickCapture::panelGotFocus()
{
    setSendTarget(std::nullopt);
}

void QuickCapture::reset()
{
    m_session->clear();
    setSendTarget(std::nullopt);
    if (m_panel)
        m_panel->dismiss();
}

void QuickCapture::bringUp(bool place)
{
    // Without a maker, or if it returns null, the showing is still counted and announced, and the
    // next one tries again.
    if (!m_panel && m_makePanel)
        m_panel = m_makePanel();
    if (m_panel) {
        if (place)
            m_panel->place();
        m_panel->present();
    }
    ++m_shown;
    Q_EMIT changed();
}

void QuickCapture::setHint(const std::optional<Hint> &hint)
{
    if (m_hint == hint)
        return;
    m_hint = hint;
    Q_EMIT changed();
}

void QuickCapture::setSource(const std::optional<QString> &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT changed();
}

void QuickCapture::setReading(const std::optional<QString> &reading)
{
    if (m_reading == reading)
        return;
    m_reading = reading;
    Q_EMIT changed();
}

void QuickCapture::setSendTarget(const std::optional<QString> &target)
{
    // Not shown anywhere: no one hears of it.
    m_sendTarget = target;
    // Advancing the run number turns any pending poll into a no-op.
    if (!target) {
        m_sendProgram.reset();
        ++m_frontWatch;
    }
}

#include "moc_quickcapture.cpp"
