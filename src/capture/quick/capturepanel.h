#pragma once

// What the quick-capture panel shows and does, without its widgets. Its rows are ShareRows over
// the controller's share session, at most five, and the person the panel acts on (Return, the
// arrows) is the selection when shown, else the first not yet sent, else the first. Beside them:
// the texts of the panel's states, the preview of the find's link, the footer's key hint or its
// notice, and the footer's actions: copy the current line, a new find with one undo step, save for
// later, open in the main window. The widgets draw state(). Main thread only.

#include "capture/quick/quickcapture.h"
#include "fetch/pagemetadata.h"
#include "history/handoffs.h"
#include "ideas/matchresult.h"
#include "people/sendroute.h"
#include "share/sharecontext.h"
#include "share/sharerows.h"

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

class LinkPreviewLoader;
class PageFetch;
class ShareSession;

class CapturePanel : public ShareRows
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
    static constexpr std::chrono::milliseconds previewDelay { 400 };
    // A hand-off younger than this is not confirmed by Return: that Return may have sent it.
    static constexpr qint64 confirmAfterMilliseconds = 1000;

    struct State
    {
        // The people shown, in rank order; each row's first route is the one Return and the send
        // button use.
        QList<Row> rows;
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

    CapturePanel(QuickCapture *capture, ShareContext context, QObject *parent = nullptr);

    // The fetcher the link preview reads through; PageFetch::shared() unless replaced.
    void setFetch(PageFetch *fetch);

    QuickCapture *capture() const { return m_capture; }
    State state() const;

    // Return in the field: sends to the current person, or says yes to their waiting line.
    void sendCurrent();

    // The footer.
    void copyCurrent();
    void newFind();
    void saveForLater();
    void openInMainWindow();
    void hide();

    static QString writtenNotice(SendRoute::Channel channel, const QString &firstName);
    static QString emptyPlaceholder();
    static QString blankText();
    static QString nobodyText();
    static QString sendHint();
    static QString yesHint();
    static QString closeHint();
    static QString savedNotice();
    // The row's second line: the match reasons, then "line from your notes" for a personal line.
    static QString reasonsText(const Row &row);
    // The row as a screen reader reads it: the name, how well they match, and whether the line went
    // or waits.
    static QString accessibleLabel(const Row &row);
    // The strength word of a score; none at 0 or below.
    static std::optional<QString> strengthWord(int score);
    // The send button's title for a channel ("Open in Messages").
    static QString channelTitle(SendRoute::Channel channel);

Q_SIGNALS:
    // The caret goes back into the find field (each showing, and New Find).
    void focusField();

protected:
    QList<MatchResult> shownPeople() const override;
    int currentPosition(const QList<MatchResult> &shown) const override;
    void sending(const SendRoute &route) override;
    std::optional<QString> sentNotice(const SendRoute &route, const Contact &contact) const override;
    QString loggedNotice(const Contact &contact) const override;
    void sessionChanged() override;

private:
    // The rows shown and who of them is current.
    QList<Row> shownRows(const Network &network, std::optional<qint64> *current = nullptr) const;
    // The row of the person the panel acts on; none when nobody is shown.
    std::optional<Row> currentRow() const;
    // Once the find's first link rests, the share page's loader reads it (once per link: the
    // same link again asks nothing).
    void fetchPreview();

    QPointer<QuickCapture> m_capture;
    // The share page's link card loader: the same reads and the same sentences.
    LinkPreviewLoader *m_loader = nullptr;
    qint64 m_shown = 0;
};
