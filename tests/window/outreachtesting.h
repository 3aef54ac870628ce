#pragma once

// The Keep Warm actions over a real encrypted store in a temporary folder, with the window's state,
// the waiting lines, and the desktop's opener and clipboard as recorders.

#include "history/handoffs.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/linkedinreminder.h"
#include "people/schemehandlers.h"
#include "platform/clipboard.h"
#include "platform/defaults.h"
#include "platform/urlopener.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "window/outreach.h"
#include "window/workspace.h"
#include "windowtesting.h"

#include <QTest>
#include <QUndoStack>

#include <memory>

// An opener that also notes what the clipboard held when each link opened.
class WatchingOpener : public RecordingUrlOpener
{
public:
    explicit WatchingOpener(const RecordingClipboard &clipboard)
        : m_clipboard(clipboard)
    { }
    bool open(const QUrl &url) override
    {
        clipboardAtOpen.append(m_clipboard.copied);
        return RecordingUrlOpener::open(url);
    }
    QList<QStringList> clipboardAtOpen;

private:
    const RecordingClipboard &m_clipboard;
};

struct OutreachFixture : public EncryptedStore
{
    QUndoStack undo;
    Workspace workspace;
    Handoffs handoffs;
    RecordingClipboard clipboard;
    WatchingOpener opener { clipboard };
    Defaults defaults;
    LinkedInReminder reminder { defaults };
    // The board a confirmation builds afresh; the board of the action when unset.
    std::function<KeepWarmBoard()> currentBoard;
    bool withUndo = true;

    // Web links, text messages and e-mail open here unless a test says otherwise.
    OutreachFixture()
    {
        SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("sms"),
            QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http") }));
    }
    ~OutreachFixture() { SchemeHandlers::setShared(nullptr); }

    Outreach outreach(const KeepWarmBoard &board) const
    {
        Outreach::Environment env;
        env.store = store.get();
        env.undoStack = withUndo ? const_cast<QUndoStack *>(&undo) : nullptr;
        env.workspace = const_cast<Workspace *>(&workspace);
        env.handoffs = const_cast<Handoffs *>(&handoffs);
        env.opener = const_cast<WatchingOpener *>(&opener);
        env.clipboard = const_cast<RecordingClipboard *>(&clipboard);
        env.reminder = const_cast<LinkedInReminder *>(&reminder);
        env.currentBoard = currentBoard;
        return Outreach(env, board);
    }

    // A board that knows the stored people and nothing else.
    KeepWarmBoard board() const
    {
        KeepWarmBoard board;
        board.network = *store->network();
        return board;
    }

    qint64 add(Contact contact) const
    {
        const qint64 id = await(store->addContact(contact));
        if (!settle([this, id] { return bool(store->network()->contact(id)); }))
            QTest::qFail("The new person never reached the snapshot.", __FILE__, __LINE__);
        return id;
    }
    Contact stored(qint64 id) const { return *store->network()->contact(id); }
    QList<Interaction> history(qint64 id) const { return store->network()->historyByContact.value(id); }
    std::optional<IdeaMark> mark(const QString &key) const
    {
        const auto &marks = store->network()->ideaMarks;
        return marks.contains(key) ? std::optional(marks.value(key)) : std::nullopt;
    }
    std::optional<IdeaMark::State> state(const QString &key) const
    {
        const std::optional<IdeaMark> found = mark(key);
        return found ? std::optional(found->state) : std::nullopt;
    }
    void setMark(const QString &key, std::optional<IdeaMark::State> state) const
    {
        await(store->markIdeas({ key }, state));
        if (!settle([this, key, state] { return this->state(key) == state; }))
            QTest::qFail("The idea's mark never reached the snapshot.", __FILE__, __LINE__);
    }

    // Every later write of that kind to the table fails with "The disk said no."
    void refuse(const QString &table, const QString &event) const
    {
        await(store->write<int>([table, event](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                     "'The disk said no.'); END")
                          .arg(table, event));
            return 0;
        }));
    }

    // A line waiting at the place, as another part of the window would have left it.
    Handoffs::Handoff waiting(const QList<qint64> &people, const Handoffs::Place &place)
    {
        return handoffs.record(QUuid::createUuid(), place, people, QStringLiteral("Sam"),
            QStringLiteral("A line"), QStringLiteral("their page"), QString(), Handoffs::Route {},
            QDateTime::currentDateTimeUtc(), {});
    }
};

inline SendRoute route(SendRoute::Channel channel, bool copyFirst = false)
{
    static const QHash<SendRoute::Channel, QString> links {
        { SendRoute::Channel::messages, QStringLiteral("sms:+15550102030?body=Hi") },
        { SendRoute::Channel::email, QStringLiteral("mailto:sam@example.com?subject=Hi&body=Hi") },
        { SendRoute::Channel::whatsApp, QStringLiteral("https://wa.me/15550102030?text=Hi") },
        { SendRoute::Channel::signal, QStringLiteral("https://signal.me/#p/+15550102030") },
        { SendRoute::Channel::linkedIn, QStringLiteral("https://www.linkedin.com/in/sam") },
    };
    return SendRoute { channel, QUrl(links.value(channel)), copyFirst };
}

inline TouchStatus status(const Contact &contact, qint64 overdueBy)
{
    TouchStatus s;
    s.contact = contact;
    s.overdueBy = overdueBy;
    return s;
}
