#pragma once

#include "store/contact.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

class QUndoStack;
class Store;
class Workspace;

// The person being added or edited in a window: the draft, the stored person it started from, the
// notice under the form, the two fill-ins from what was typed, and the save. Each field notifies when
// it changes to a different value. Main thread only.
class PersonDraft : public QObject
{
    Q_OBJECT

public:
    // The result of saving the person being edited.
    struct Save
    {
        enum class Kind { saved, unchanged, failed };
        Kind kind = Kind::unchanged;
        std::optional<qint64> id;

        static Save saved(qint64 id) { return { Kind::saved, id }; }
        static Save unchanged(std::optional<qint64> id) { return { Kind::unchanged, id }; }
        static Save failed() { return { Kind::failed, std::nullopt }; }
        friend bool operator==(const Save &, const Save &) = default;
    };

    explicit PersonDraft(Workspace &workspace);

    std::optional<Contact> draft() const { return m_draft; }
    void setDraft(const std::optional<Contact> &draft);
    std::optional<Contact> original() const { return m_original; }
    void setOriginal(const std::optional<Contact> &original);
    std::optional<QString> error() const { return m_error; }
    void setError(const std::optional<QString> &error);

    static Contact blankContact();
    static bool hasName(const Contact &contact);
    // Starts a new person, in `circle` when given, with the event of the moment filled in.
    void newContact(const std::optional<QString> &circle);
    std::optional<QString> fillMetFromName();
    std::optional<QString> addWebsiteFromEmail();
    bool hasChanges() const;
    // Stores the draft; the future finishes on the main thread once the write did.
    QFuture<Save> save(Store *store, QUndoStack *undoStack);
    // Forgets the draft, its original and its notice.
    void clear();

Q_SIGNALS:
    void draftChanged();
    void originalChanged();
    void errorChanged();

private:
    Workspace &m_workspace;
    std::optional<Contact> m_draft;
    std::optional<Contact> m_original;
    std::optional<QString> m_error;
};
