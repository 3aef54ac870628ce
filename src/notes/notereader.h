#pragma once

// The background reader of what the user wrote about people: while note reading is on and the
// on-device model can be used, every note, how-met text and history note the user wrote is read
// once into a few labelled facts, stored as one NoteReading under the text's fingerprint. Only
// texts without a current reading are read; readings of texts that are gone are removed. The
// settings window shows `status` under the note-reading switch.

#include "ideas/notetexts.h"
#include "platform/languagemodel.h"
#include "store/notereading.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

class Defaults;
class LanguageModel;
class Store;

class NoteReader : public QObject
{
    Q_OBJECT

public:
    struct Status
    {
        enum class Kind { unavailable, reading, upToDate, off, waiting };
        Kind kind = Kind::off;
        QString reason; // unavailable: the sentence to show
        int done = 0; // reading
        int of = 0; // reading
        int notes = 0; // upToDate: distinct texts found

        static Status unavailable(const QString &reason)
        {
            Status s;
            s.kind = Kind::unavailable;
            s.reason = reason;
            return s;
        }
        static Status reading(int done, int of)
        {
            Status s;
            s.kind = Kind::reading;
            s.done = done;
            s.of = of;
            return s;
        }
        static Status upToDate(int notes)
        {
            Status s;
            s.kind = Kind::upToDate;
            s.notes = notes;
            return s;
        }
        static Status off() { return {}; }
        static Status waiting()
        {
            Status s;
            s.kind = Kind::waiting;
            return s;
        }
        friend bool operator==(const Status &, const Status &) = default;
    };

    static constexpr qint64 readingVersion = 1;
    static constexpr int saveBatch = 8;
    // Only this many characters of a text are sent to the model.
    static constexpr qsizetype promptLimit = 2000;

    // `checkDelay` is the wait before every ordinary check, `retryDelay` the wait while the model
    // is getting ready; tests shorten them.
    explicit NoteReader(Defaults &defaults, std::chrono::milliseconds checkDelay = std::chrono::seconds(3),
        std::chrono::milliseconds retryDelay = std::chrono::seconds(60), QObject *parent = nullptr);
    ~NoteReader() override;

    // The application's instance (VelkaApp::SharedInstances), or one over the standard defaults
    // made on first use outside it.
    static NoteReader &shared();

    // Keeps the store, follows its snapshot and checks after the usual delay.
    void start(Store &store);

    Status status() const { return m_status; }
    // "ai.readNotes": on unless stored false.
    bool isEnabled() const;
    // Writes "ai.readNotes". Off stops the pass before its next text and shows off; the readings
    // already made stay, so switching it on again reads only what is new. On checks after the delay.
    void setEnabled(bool on);

    // The application came to the front: an unavailable or waiting reader tries again.
    void applicationBecameActive();

    // Reads one text with the model; blocks (call it off the main thread). Throws LanguageModelError.
    static NoteReading read(const NoteText &text, const LanguageModel &model);
    static QString prompt(const NoteText &text);
    static QString instructions();
    static const AnswerShape &readingSchema();
    // The facts of a generated reading; throws LanguageModelError (decodingFailure) for any other shape.
    static QList<NoteReading::Fact> decodeFacts(const QJsonObject &content);
    // The sentence of an unavailable model, by its state.
    static QString unavailableSentence(int state);

Q_SIGNALS:
    void statusChanged();

private:
    void setStatus(const Status &status);
    void schedule(std::chrono::milliseconds delay);
    void readNow();
    void runPass();
    void readNext();
    void finishPass();
    void stopWaiting(const QString &why);
    void endPass();
    void save(const QList<NoteReading> &readings);
    void enabledChanged();

    Defaults &m_defaults;
    const std::chrono::milliseconds m_checkDelay;
    const std::chrono::milliseconds m_retryDelay;
    QPointer<Store> m_store;
    Status m_status;
    QTimer m_debounce;
    bool m_again = false;

    // The pass under way, if any.
    struct Pass;
    std::unique_ptr<Pass> m_pass;
    bool m_lastEnabled = true;
    // Readings saved or being saved that the snapshot may not show yet: not read again meanwhile.
    QSet<QString> m_saving;
};
