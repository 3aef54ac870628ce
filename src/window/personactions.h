#pragma once

// What the person page and the circle sheet ask of the window, carried out through the workspace
// and the store: the undoable edits of a person's circles, links and tags, the hello through
// Messages or Mail with its hand-off, opening ideas and links, and giving a circle to people.
// Every write registers its undo step only once it has committed, and its notice appears only
// then; a failed write is logged and its sentence handed to pageNotice (or to the caller) instead.
// Main thread only.

#include "people/personpage.h"
#include "people/sendroute.h"
#include "store/contact.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class Handoffs;
class Store;
class Workspace;

class PersonActions : public QObject
{
    Q_OBJECT

public:
    // Opens a link when it is safe and something here opens it; false otherwise.
    using LinkOpener = std::function<bool(const QUrl &url)>;

    PersonActions(Workspace *workspace, Store *store, Handoffs *handoffs, QObject *parent = nullptr);

    // The default opens through the desktop, only links SafeLink passes and whose scheme opens here.
    void setLinkOpener(LinkOpener opener) { m_open = std::move(opener); }
    // Whether a program here opens the link (the page offers only those).
    bool opens(const QUrl &url) const;

    // --- Circles, profile links and tags -----------------------------------------------------------
    // Changes the person in one write; once it committed, one undo step named `actionName` puts back
    // the circles and links as the page showed them (both, whichever changed), and redo runs the
    // change again.
    void changeContact(
        const Contact &shown, const QString &actionName, std::function<void(Contact &)> change);
    void addCircle(const Contact &shown, const QString &name);
    void removeCircle(const Contact &shown, const QString &name);
    void addLink(const Contact &shown, const QString &link);
    void removeLink(const Contact &shown, const QString &link);
    void addLandedTag(const Contact &shown, const QString &topic);
    void dismissLandedTag(const Contact &shown, const QString &topic);

    // --- The hello ---------------------------------------------------------------------------------
    // Opens the link and leaves a hand-off for the person; nothing is logged until it went.
    void sayHello(const Contact &contact, SendRoute::Channel channel, const QUrl &link);
    // Yes (it went: the touch is logged) or Not Yet (dropped, nothing logged).
    void answerPrompt(const QUuid &handoffId, bool went);

    // --- Going places ----------------------------------------------------------------------------
    void openIdea(const PersonPage::IdeaTarget &target);
    void openCircle(const QString &name);
    void openLink(const QUrl &url);
    void share(const Contact &contact);
    void edit(const Contact &contact);
    void setPinned(const Contact &contact, bool pinned);
    void copy(const QString &text);
    void askToDelete(const Contact &contact);

    // --- The circle sheet --------------------------------------------------------------------------
    // Gives the circle to the picked people in one write. Once it committed: one undo step "Add to "
    // and the circle (undo takes it from the newcomers only, redo gives it back), the window shows
    // the circle, and done gets nothing. A failed write registers nothing and done gets its sentence.
    void addToCircle(const QString &circle, const QSet<qint64> &picked, const QList<qint64> &newcomers,
        std::function<void(const std::optional<QString> &failure)> done);

Q_SIGNALS:
    // A line for the page of this person: the logged touch, or the sentence of a failed write.
    void pageNotice(qint64 contactId, const QString &text, bool warning);

private:
    void logHello(const Contact &contact, const PersonPage::Hello &hello, bool byMessages);
    // Shows a failed write's sentence on the person's page (whenCommitted has logged it).
    std::function<void(const QString &sentence)> failedFor(qint64 contactId);

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    QPointer<Handoffs> m_handoffs;
    LinkOpener m_open;
};
