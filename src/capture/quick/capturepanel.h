#pragma once

// What the quick-capture panel shows and does, without its widgets. It works on the controller's
// share session: at most five people for the find, each with the line that would go to them, their
// first route and their state (to send, waiting on a hand-off, sent); which of them is current (the
// selection when shown, else the first not yet sent, else the first); the texts of the panel's
// states; the footer's key hint or its notice; and every action of a row, of Return and of the
// footer: send through another program, copy, mark as sent, not sent yet, the usual line, copy the
// current line, a new find with one undo step, save for later, open in the main window.
// The widgets draw state(). Main thread only.

#include "capture/pagemetadata.h"
#include "capture/quick/quickcapture.h"
#include "history/handoffs.h"
#include "ideas/matchresult.h"
#include "people/sendroute.h"
#include "share/sharecontext.h"
#include "share/sharematches.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class Clipboard;
class DraftBook;
class LinkPreviewLoader;
class PageFetch;
class ShareSession;
struct ShareSend;
class UrlOpener;

class CapturePanel : public QObject
{
    Q_OBJECT

public:
    // What the panel shows of the find's link.
    struct Preview
    {
        enum class Status { loading, loaded, failed };

        QString link;
        Status status = Status::loading;
        QString title;
        QString summary;
        // The share page's source line: the site's name and the host, or the host alone.
        QString site;
        // While loading or without a preview: the share page's sentence ("Loading preview…",
        // "No preview — the link still sends fine.", …).
        QString sentence;

        friend bool operator==(const Preview &, const Preview &) = default;
    };

    static constexpr int shownCap = 5;
    static constexpr int waitingShown = 2;
    static constexpr std::chrono::milliseconds noticeLifetime { 4000 };
    static constexpr std::chrono::milliseconds draftingDelay { 700 };
    static constexpr std::chrono::milliseconds previewDelay { 400 };
    // A hand-off younger than this is not confirmed by Return: that Return may have sent it.
    static constexpr qint64 confirmAfterMilliseconds = 1000;

    struct State
    {
        // The people shown, in rank order; each row's first route is the one Return and the send
        // button use.
        QList<ShareMatches::Row> rows;
        QStringList phrasings;
        bool builtInPhrasings = false;
        // The person the panel acts on; none when nobody is shown.
        std::optional<qint64> current;

        QString placeholder;
        // "from Firefox"; none when the find was typed.
        std::optional<QString> sourceLabel;
        std::optional<QuickCapture::Hint> hint;
        // The find's first link, previewed under the field; none without one.
        std::optional<QString> previewLink;
        std::optional<Preview> preview;
        std::optional<ShareSession::LinkTitle> linkTitle;
        // Lines of earlier finds that still wait, the first two.
        QList<Handoffs::Handoff> waitingElsewhere;
        // Stands in for the rows when nobody is shown.
        QString emptyText;
        bool everyoneCovered = false;
        QString coveredTitle;
        QString coveredDetail;

        // The footer: the notice, else the key hint.
        std::optional<QString> notice;
        QString keyHint;
        bool canCopy = false;
        bool showsNewFind = false;
        bool showsSaveForLater = false;
    };

    using Later
        = std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()>)>;

    CapturePanel(QuickCapture *capture, ShareContext context, QObject *parent = nullptr);

    // Replaceable parts; the shared ones by default.
    void setClipboard(Clipboard *clipboard) { m_clipboard = clipboard; }
    void setUrlOpener(UrlOpener *opener) { m_opener = opener; }
    void setLater(Later later) { m_later = std::move(later); }
    void setDraftBook(DraftBook *book);
    void setRegion(const std::optional<QString> &region) { m_region = region; }
    // The undo keys as this desktop writes them ("Ctrl+Z"), for "… undoes.".
    void setUndoKeys(const QString &keys) { m_undoKeys = keys; }
    // The fetcher the link preview reads through; PageFetch::shared() unless replaced.
    void setFetch(PageFetch *fetch);

    QuickCapture *capture() const { return m_capture; }
    ShareSession *session() const;
    State state() const;
    std::optional<qint64> hovered() const { return m_hovered; }
    std::optional<QString> notice() const { return m_notice; }

    // The person's line and the hook it uses, at their place in the shown list.
    std::pair<QString, std::optional<QString>> lineFor(
        const MatchResult &match, int position, const QStringList &phrasings) const;

    // Selection and hover.
    void select(qint64 person, const std::optional<QString> &hook);
    void hover(qint64 person, const std::optional<QString> &hook, bool entered);
    void moveSelection(int step);

    // The row actions. A send without a route copies the line.
    void send(const MatchResult &match, const std::optional<SendRoute> &route, const QString &line,
        const std::optional<QString> &hook);
    void copyLine(qint64 person, const QString &line, const std::optional<QString> &hook);
    void markSent(const MatchResult &match, const std::optional<QString> &hook);
    void notYet(qint64 person);
    void useUsualLine(qint64 person);
    // Return in the field: sends to the current person, or says yes to their waiting line.
    void sendCurrent();

    // The footer.
    void copyCurrent();
    void newFind();
    void saveForLater();
    void openInMainWindow();
    void hide();

    void showNotice(const QString &text);

    QString loggedNotice(const QString &firstName) const;
    static QString writtenNotice(SendRoute::Channel channel, const QString &firstName);
    static QString emptyPlaceholder() { return QStringLiteral("Paste a link, or describe what you found"); }
    static QString blankText();
    static QString nobodyText();
    static QString sendHint();
    static QString yesHint();
    static QString closeHint() { return QStringLiteral("Esc to close"); }
    static QString copiedNotice() { return QStringLiteral("Copied."); }
    static QString savedNotice() { return QStringLiteral("Saved for later, in Recent Finds."); }
    static QString subject() { return QStringLiteral("Thought of you"); }
    // The row's second line: the match reasons, then "line from your notes" for a personal line.
    static QString reasonsText(const ShareMatches::Row &row);
    // The row as a screen reader reads it: the name, how well they match, and whether the line went
    // or waits.
    static QString accessibleLabel(const ShareMatches::Row &row);
    // The strength word of a score; none at 0 or below.
    static std::optional<QString> strengthWord(int score);
    // The send button's title for a channel ("Open in Messages").
    static QString channelTitle(SendRoute::Channel channel);

Q_SIGNALS:
    // Something shown changed: the session, the controller, the store or the panel's own state.
    void changed();
    // The caret goes back into the find field (each showing, and New Find).
    void focusField();

private:
    QList<MatchResult> shownPeople() const;
    // Where the find's current person stands in the shown list; -1 when nowhere.
    static int currentPosition(const ShareSession &find, const QList<MatchResult> &shown);
    void restartDrafting();
    // Once the find's first link rests, the share page's loader reads it (once per link: the
    // same link again asks nothing).
    void fetchPreview();
    QList<SendRoute> routesFor(const Contact &contact, const QString &line) const;

    QPointer<QuickCapture> m_capture;
    ShareContext m_context;
    Clipboard *m_clipboard = nullptr;
    UrlOpener *m_opener = nullptr;
    DraftBook *m_drafts = nullptr;
    Later m_later;
    std::optional<QString> m_region;
    QString m_undoKeys = QStringLiteral("Ctrl+Z");

    // The share page's link card loader: the same reads and the same sentences.
    LinkPreviewLoader *m_loader = nullptr;
    std::optional<qint64> m_hovered;
    std::optional<QString> m_notice;
    QString m_matchKey;
    qint64 m_shown = 0;
    quint64 m_drafting = 0;
};

// That the person got the line: marks them (and may celebrate and move the selection, when the
// session still shows the send's find), then writes the shared-link touch with its undo step.
// `advance` is false when the Messages history confirmed the send, which never moves the selection.
void recordCaptureSend(
    bool advance, const ShareSend &send, ShareSession *session, const ShareContext &context);
