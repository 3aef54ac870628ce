#pragma once

// The touch composer of the person page, without its widgets: the kind of touch, the day it
// happened and what was talked about. Saving writes the touch for the person; once the write
// committed it clears the note, settles the person's waiting hand-offs, shows the idea lines the
// touch gave rise to for eight seconds and registers one undo step ("Log " and the kind's label).
// A failed write keeps the typed note, logs the error and shows its sentence. Other places of the
// window ask for a touch through a log request, which only the composer of that person takes.
// Main thread only.

#include "history/newideanotice.h"
#include "store/contact.h"
#include "store/interaction.h"
#include "store/store.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Handoffs;

class LogComposer : public QObject
{
    Q_OBJECT

public:
    // A request to log a touch with a person, the kind to choose given or not.
    struct Request
    {
        qint64 contactId = 0;
        std::optional<Interaction::Kind> kind;
    };

    // Registers a two-way step: redo makes the change again, undo takes it back.
    using RegisterUndo
        = std::function<void(const QString &name, std::function<void()> redo, std::function<void()> undo)>;
    // Runs `action` on the main thread after `delay`, unless `context` is gone by then.
    using Later = std::function<void(
        std::chrono::milliseconds delay, QObject *context, std::function<void()> action)>;

    // How long "Logged." stays when it still shows.
    static constexpr int loggedNoticeMilliseconds = 4000;

    LogComposer(Store *store, Handoffs *handoffs, QObject *parent = nullptr);

    // The kinds the picker offers, in its order: call, meeting, text, email, other.
    static const QList<Interaction::Kind> &kinds();
    // The moment a touch on `day` is logged at: now for today, else noon that day (the next
    // existing time when noon is skipped).
    static QDateTime touchDate(const QDate &day, const QDateTime &now);
    // The note after dictation: the text alone into a blank note, else the note, a space and the text.
    static QString withTranscript(const QString &note, const QString &text);

    static QString kindTitle(); // "Kind"
    static QString dayTitle(); // "When"
    static QString dayHelp(); // "When it happened — earlier days are fine"
    static QString notePlaceholder(); // "What did you talk about? Plans, news, what they’re into…"
    static QString saveTitle(); // "Save to History"
    // The save button's help, naming the shortcut as this desktop writes it.
    static QString saveHelp(const QString &saveKeys);
    static QString logName(Interaction::Kind kind); // "Log Call"

    void setRegisterUndo(RegisterUndo registerUndo) { m_registerUndo = std::move(registerUndo); }
    void setLater(Later later) { m_later = std::move(later); }
    // The undo shortcut as this desktop writes it, for the line after a save.
    void setUndoKeys(const QString &keys) { m_undoKeys = keys; }

    // The person shown. Another person starts the composer afresh.
    void setContact(const Contact &contact);
    const Contact &contact() const { return m_contact; }

    Interaction::Kind kind() const { return m_kind; }
    void setKind(Interaction::Kind kind);
    QDate day() const { return m_day; }
    // Days after today are not taken: the day becomes today.
    void setDay(const QDate &day);
    QString note() const { return m_note; }
    void setNote(const QString &note);
    // The line under the note: the failed write's sentence (a warning) or "Logged." with the undo key.
    QString notice() const { return m_notice; }
    bool noticeIsWarning() const { return m_noticeWarning; }
    bool isSaving() const { return m_saving; }
    QList<Store::IdeaLine> fresh() const { return m_fresh; }
    std::optional<NewIdeaNotice> newIdeaNotice() const { return NewIdeaNotice::of(m_fresh); }
    // "Notes feed matching, so the right finds reach " and the first name (or "them") and ".".
    QString saveHint() const;

    // Takes the request when it names this person: chooses its kind when it has one, sets the day
    // to today and asks for the note's focus. Returns whether it was taken (the window then clears
    // it); a request for somebody else is left alone.
    bool takeRequest(const std::optional<Request> &request);
    // Saves the touch. Nothing happens for a person not stored yet, or while a save is writing.
    void save();
    // Puts dictated text into the note and asks for the note's focus.
    void insertTranscript(const QString &text);

Q_SIGNALS:
    void changed();
    void focusNoteRequested();
    // A touch was written for this person (after its write committed).
    void logged(qint64 contactId, qint64 interactionId);

private:
    void setFresh(const QList<Store::IdeaLine> &fresh);
    void setNotice(const QString &text, bool warning);
    void later(int milliseconds, std::function<void()> action);

    QPointer<Store> m_store;
    QPointer<Handoffs> m_handoffs;
    RegisterUndo m_registerUndo;
    Later m_later;
    QString m_undoKeys = QStringLiteral("Ctrl+Z");

    Contact m_contact;
    Interaction::Kind m_kind = Interaction::Kind::call;
    QDate m_day;
    QString m_note;
    QString m_notice;
    bool m_noticeWarning = false;
    bool m_saving = false;
    QList<Store::IdeaLine> m_fresh;
    // Counts the people shown: a write that ends after another person came on shows nothing.
    quint64 m_session = 0;
};
