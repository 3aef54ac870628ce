#pragma once

// The changes a history row makes: the note edited, a shared link marked as replied or not, the
// entry deleted. Each is one write; once it committed, one undo step is registered whose undo and
// redo alternate under one name ("Edit Note", "Mark as Replied", "Not a Reply", "Delete " and the
// kind's label). A failed write registers nothing: it is logged and its sentence handed to
// `failed`. Main thread only.

#include "store/interaction.h"
#include "store/shareoutcome.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Store;

class HistoryEdits : public QObject
{
    Q_OBJECT

public:
    // Registers a two-way step: redo makes the change again, undo takes it back.
    using RegisterUndo
        = std::function<void(const QString &name, std::function<void()> redo, std::function<void()> undo)>;

    explicit HistoryEdits(Store *store, QObject *parent = nullptr);

    // Without one, changes are made without undo steps.
    void setRegisterUndo(RegisterUndo registerUndo) { m_registerUndo = std::move(registerUndo); }

    // Saves the draft, trimmed, as the note. Returns false, doing nothing, for an entry never stored
    // (the editor then stays open). A note equal to the stored one writes nothing.
    bool editNote(const Interaction &entry, const QString &draft);
    // Flips a shared link between replied and not: marked now, or not a reply.
    void toggleReplied(const Interaction &entry, const std::optional<ShareOutcome> &outcome);
    // Deletes the entry; undo puts it back with its id and its reply.
    void deleteEntry(const Interaction &entry, const std::optional<ShareOutcome> &outcome);

    static QString editNoteName(); // "Edit Note"
    static QString markRepliedName(); // "Mark as Replied"
    static QString notReplyName(); // "Not a Reply"
    static QString deleteName(Interaction::Kind kind); // "Delete Call"

Q_SIGNALS:
    // A write failed; the sentence says why.
    void failed(const QString &sentence);

private:
    // Starts one of the writes an undo step runs, reporting a failure the same way.
    void watch(QFuture<void> write, const QString &what);

    QPointer<Store> m_store;
    RegisterUndo m_registerUndo;
};
