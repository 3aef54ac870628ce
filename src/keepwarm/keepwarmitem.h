#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// The key of one entry of the Keep Warm board: which entry is meant, never the entry itself, so it
// stays meaningful while the board is rebuilt. The window keeps one as its Keep Warm selection; the
// board's display order, a hand-off started from the board, a notification response and an address
// all name entries with it. Where the entry's record has no id yet, the id payload is -1.
//
// Two items are equal when they are of the same kind with equal payloads: cold(5) and healthy(5)
// are different keys, and so are intro("k") and followUp("k").
class KeepWarmItem
{
public:
    // Declaration order is the case number fed to the hash.
    enum class Kind {
        review,
        waiting,
        meeting,
        cold,
        followUp,
        jobChange,
        found,
        linkedIn,
        intro,
        project,
        healthy
    };

    static KeepWarmItem review(const QString &batchId) { return KeepWarmItem(Kind::review, batchId); }
    static KeepWarmItem waiting(const QUuid &handoffId) { return KeepWarmItem(Kind::waiting, handoffId); }
    static KeepWarmItem meeting(const QString &meetingId) { return KeepWarmItem(Kind::meeting, meetingId); }
    static KeepWarmItem cold(qint64 contactId) { return KeepWarmItem(Kind::cold, contactId); }
    static KeepWarmItem followUp(const QString &key) { return KeepWarmItem(Kind::followUp, key); }
    static KeepWarmItem jobChange(const QString &key) { return KeepWarmItem(Kind::jobChange, key); }
    static KeepWarmItem found(qint64 feedItemId) { return KeepWarmItem(Kind::found, feedItemId); }
    static KeepWarmItem linkedIn() { return KeepWarmItem(Kind::linkedIn, QString()); }
    static KeepWarmItem intro(const QString &key) { return KeepWarmItem(Kind::intro, key); }
    static KeepWarmItem project(qint64 projectId) { return KeepWarmItem(Kind::project, projectId); }
    static KeepWarmItem healthy(qint64 contactId) { return KeepWarmItem(Kind::healthy, contactId); }

    // The item that shows an idea: an "intro:" key gives its introduction; an "ask:<project>:<contact>"
    // key gives its project; any other key gives nothing.
    static std::optional<KeepWarmItem> forIdeaKey(const QString &key);

    Kind kind() const { return m_kind; }
    // The text payload (review, meeting, followUp, jobChange, intro); empty otherwise.
    QString text() const { return m_text; }
    // The id payload (cold, found, project, healthy); 0 otherwise.
    qint64 number() const { return m_number; }
    // The hand-off id of a waiting entry; null otherwise.
    QUuid uuid() const { return m_uuid; }

    friend bool operator==(const KeepWarmItem &, const KeepWarmItem &) = default;

private:
    KeepWarmItem(Kind kind, const QString &text)
        : m_kind(kind)
        , m_text(text)
    { }
    KeepWarmItem(Kind kind, qint64 number)
        : m_kind(kind)
        , m_number(number)
    { }
    KeepWarmItem(Kind kind, const QUuid &uuid)
        : m_kind(kind)
        , m_uuid(uuid)
    { }

    Kind m_kind;
    QString m_text;
    qint64 m_number = 0;
    QUuid m_uuid;
};

// The kind's number (declaration order), then the payload; linkedIn hashes its number alone.
size_t qHash(const KeepWarmItem &item, size_t seed = 0);
