#pragma once

#include "ideas/draftwriter.h"
#include "store/contact.h"
#include "store/network.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Defaults;

// Decides whom to draft personal phrases for, drafts them one at a time in
// the background with DraftWriter, keeps every result for the life of the
// process and hands a finished phrase to any view that asks. One book serves
// the whole application; everything here runs on the main thread, and at most
// one work loop runs at a time.
class DraftBook : public QObject
{
    Q_OBJECT

public:
    // Everything one drafted phrase depends on: any change to the person,
    // their conversations, the find or the fetched page gives a new key.
    struct Key
    {
        Contact contact;
        QString conversation;
        QString find;
        QString title;
        QString summary;

        friend bool operator==(const Key &, const Key &) = default;
    };

    // What the book reads of the share in progress (the share page and the
    // quick-capture panel fill it from their share session).
    struct Find
    {
        struct LinkTitle
        {
            QString url;
            QString title;
            QString summary;
        };

        QString content;
        std::optional<LinkTitle> linkTitle;
        // No content, no tag selected and no circle chosen.
        bool isBlank = true;
    };

    using Writer = std::function<QFuture<std::optional<QString>>(const DraftWriter::Context &)>;
    // Calls `resume` once `delay` has passed.
    using Waiter = std::function<void(std::chrono::milliseconds delay, std::function<void()> resume)>;

    // A book with the default writer, availability and switch; `defaults`
    // (the standard store when null) holds "ai.drafts".
    explicit DraftBook(Defaults *defaults = nullptr, QObject *parent = nullptr);

    // The one book of the application, made on first use on the main thread.
    static DraftBook &shared();

    // Queues the people whose phrase is not known yet and starts the work loop.
    void prepare(const QList<Contact> &people, const Find &find, const Network &network);
    // The phrase found for this person and find, or nothing.
    std::optional<QString> draft(const Contact &contact, const Find &find, const Network &network) const;
    // The settings switch for personal lines: stores "ai.drafts"; off forgets
    // the queue and every phrase.
    void setDrafting(bool on);
    // Starts the work loop when keys wait, none runs and drafting is on.
    void resume();

    static Key key(const Contact &contact, const Find &find, const Network &network);

    // Observed results: a non-empty text is a phrase; an empty one means
    // drafted with nothing to say, or failed for good.
    const QHash<Key, QString> &found() const { return m_found; }
    const QList<Key> &waiting() const { return m_waiting; }
    bool isWorking() const { return m_working; }

    // Replaceable parts, for tests.
    void setWriter(Writer writer) { m_write = std::move(writer); }
    void setRetryDelay(std::chrono::milliseconds delay) { m_retryDelay = delay; }
    void setWaiter(Waiter waiter) { m_wait = std::move(waiter); }
    void setIsAvailable(std::function<bool()> isAvailable) { m_isAvailable = std::move(isAvailable); }
    void setEnabled(std::function<bool()> enabled) { m_enabled = std::move(enabled); }

Q_SIGNALS:
    // The found table changed (never for an equal table).
    void foundChanged();

private Q_SLOTS:
    void onApplicationStateChanged(Qt::ApplicationState state);

private:
    void setFound(QHash<Key, QString> found);
    void store(const Key &key, const QString &phrase);
    void startWork();
    void scheduleStep();
    void step();

    Defaults *m_defaults;
    QHash<Key, QString> m_found;
    QList<Key> m_waiting;
    bool m_working = false;
    Writer m_write;
    std::chrono::milliseconds m_retryDelay { 4000 };
    Waiter m_wait;
    std::function<bool()> m_isAvailable;
    std::function<bool()> m_enabled;
    int m_failures = 0;
};

size_t qHash(const DraftBook::Key &key, size_t seed = 0);
