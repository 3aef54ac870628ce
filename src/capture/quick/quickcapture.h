#pragma once

// The one controller of the quick-capture panel: the panel's own share session (not the main
// window's), what the panel shows beside the find (a hint, where the find came from, which browser
// is being read, a count of showings), and the rules of showing and hiding. Each showing keeps the
// find when a line of it was handed to someone less than half an hour ago and clears it otherwise,
// puts the panel in front, and then reads the page in front (FrontTabReader) into an empty find.
// While a line is being sent in another program, the panel stays up when it loses the focus.
// The panel window itself belongs to the views; the controller drives it through Panel. Main thread.

#include "capture/fronttab.h"
#include "capture/fronttabreader.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class Defaults;
class GlobalHotKey;
class Handoffs;
class ShareSession;
class Store;

class QuickCapture : public QObject
{
    Q_OBJECT

public:
    // A note or warning about reading the page in front.
    struct Hint
    {
        QString text;
        // Shown as a warning rather than a note.
        bool isProblem = false;

        friend bool operator==(const Hint &, const Hint &) = default;
    };

    // The floating window, as the controller moves it.
    class Panel
    {
    public:
        virtual ~Panel() = default;
        virtual bool isShown() const = 0;
        virtual bool isActive() const = 0;
        // Centred on the screen under the pointer, its top a fifth of the way down.
        virtual void place() = 0;
        // Takes the keyboard focus and comes to the front.
        virtual void present() = 0;
        // Goes away; its find stays.
        virtual void dismiss() = 0;
    };

    using Later
        = std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()>)>;

    // How young a hand-off of the find must be for a new showing to keep the find.
    static constexpr qint64 keepSeconds = 1800;
    static constexpr std::chrono::milliseconds readDelay { 16 };
    // How often the window in front is looked at while a line is being sent elsewhere.
    static constexpr std::chrono::milliseconds frontWatchInterval { 300 };

    explicit QuickCapture(QObject *parent = nullptr);
    ~QuickCapture() override;

    static QuickCapture &shared();

    // Replaceable parts; the shared ones by default.
    void setFrontTabReader(const FrontTabReader *reader) { m_reader = reader; }
    void setHandoffs(Handoffs *handoffs) { m_handoffs = handoffs; }
    void setLater(Later later) { m_later = std::move(later); }
    // Makes the panel on its first showing; the panel then lives as long as the process.
    void setPanelMaker(std::function<Panel *()> maker) { m_makePanel = std::move(maker); }

    // Attaches the store, once at start-up. With a hot key, a press toggles the panel and the
    // stored shortcut is registered now and whenever the setting changes.
    void start(Store *store, GlobalHotKey *hotKey = nullptr, Defaults *defaults = nullptr);
    bool isStarted() const { return store() != nullptr; }

    ShareSession *session() const { return m_session; }
    Store *store() const;
    Handoffs &handoffs() const;
    std::optional<Hint> hint() const { return m_hint; }
    std::optional<QString> source() const { return m_source; }
    std::optional<QString> reading() const { return m_reading; }
    qint64 shown() const { return m_shown; }
    std::optional<QString> sendTarget() const { return m_sendTarget; }
    Panel *panel() const { return m_panel; }

    // Opens the panel over whatever is in front.
    void show();
    // Opens the panel with a link and text handed over from elsewhere (a velka://capture address).
    void showShared(const std::optional<QString> &link, const std::optional<QString> &text);
    // The hot key: hides a panel that has the focus, brings forward one that is up behind another
    // window, and otherwise shows it.
    void toggle();
    // Escape: the panel goes away; its find stays.
    void hide();
    // A send route is about to open `url` in another program: the panel stays up meanwhile.
    void noteSendTarget(const QUrl &url);
    // Ctrl+O: moves the find to the main window's share page; the panel's find stays as it is.
    void openInMainWindow();
    // The panel lost or took the keyboard focus.
    void panelLostFocus();
    void panelGotFocus();
    // Another window came to the front while the panel was up behind it. The first program to come
    // forward after a send is the one the line went to; while it or Velka is in front the panel
    // stays, and any third program hides it.
    void appActivated(const FrontTabReader::Front &front);
    // After a restore or the removal of all data: the find goes and the panel with it.
    void reset();

    // Where a find came from, as the panel names it beside the field.
    // A capture link handed over by another program (a browser button, a script).
    static QString sharedSource();
    // A browser is in front but the clipboard holds no link: how to bring the page in.
    static Hint copyLinkHint(const QString &browser);

Q_SIGNALS:
    // hint, source, reading, shown or sendTarget changed.
    void changed();
    // Ctrl+O: the main window's find is to become a copy of `find` (its content, comment and link
    // title), on the share page, with the window brought forward.
    void openInMainWindowRequested(const ShareSession *find);
    // The panel was opened, by any route, or for a handed-over link: the setup step of trying it
    // checks off.
    void captureTried();

private:
    void fillFromFrontTab(const FrontTabReader::Front &front, bool kept);
    const FrontTabReader &reader() const;
    // While a send target is set, looks at the window in front every frontWatchInterval.
    void watchFront(quint64 run);
    void bringUp(bool place);
    void setHint(const std::optional<Hint> &hint);
    void setSource(const std::optional<QString> &source);
    void setReading(const std::optional<QString> &reading);
    void setSendTarget(const std::optional<QString> &target);

    ShareSession *m_session;
    std::optional<Hint> m_hint;
    std::optional<QString> m_source;
    std::optional<QString> m_reading;
    qint64 m_shown = 0;
    std::optional<QString> m_sendTarget;
    // The program that came forward first after the send: the one the line went to.
    std::optional<QString> m_sendProgram;
    FrontTabReader::Front m_lastFront;
    quint64 m_frontWatch = 0;
    Panel *m_panel = nullptr;
    QPointer<Store> m_store;
    const FrontTabReader *m_reader = nullptr;
    Handoffs *m_handoffs = nullptr;
    Later m_later;
    std::function<Panel *()> m_makePanel;
};
