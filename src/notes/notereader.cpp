/*
 * Keeps a stored model reading for each distinct note text in the network, and works in passes. A
 * change of the data, the switch or the model's state starts a timer, which leads to readNow and,
 * if reading is possible, to runPass. That collects the texts without a current reading, and
 * readNext sends them to the model one by one, calling itself again from each answer. m_pass
 * exists only while a pass is under way, m_again remembers a request that came during it, and
 * m_saving holds fingerprints whose readings were handed to the store but not yet seen in its
 * snapshot.
 */
#include "notes/notereader.h"

#include "notes/noteslog.h"
#include "platform/defaults.h"
#include "platform/graphemes.h"
#include "platform/languagemodel.h"
#include "platform/sharedinstance.h"
#include "platform/whenfinished.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "store/store.h"

#include <QJsonArray>
#include <QtConcurrent>

namespace {

const QString enabledKey = QStringLiteral("ai.readNotes");

} // namespace

// The state of one pass. toRead is the work list and index the place in it; batch holds readings
// not yet handed to the store. seen has the fingerprint of each text found, also of those already
// read, because finishPass gives it to the store as the set to keep.
struct NoteReader::Pass
{
    QList<NoteText> toRead;
    QSet<QString> seen;
    QList<NoteReading> batch;
    qsizetype index = 0;
    // Switched off while a text was with the model: its answer is dropped.
    bool cancelled = false;
};

NoteReader::NoteReader(Defaults &defaults, std::chrono::milliseconds checkDelay,
    std::chrono::milliseconds retryDelay, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_checkDelay(checkDelay)
    , m_retryDelay(retryDelay)
{
    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, &NoteReader::readNow);
    // Gives enabledChanged a value to compare with, so a notification that doesn't change the
    // setting has no effect.
    m_lastEnabled = isEnabled();
    // The settings window's switch writes the key itself.
    m_defaults.onChange(enabledKey, this, [this] { enabledChanged(); });
}

// Defined here, after Pass, so that the type is complete where the members are destroyed.
NoteReader::~NoteReader() = default;

// Looks for an installed instance on each call, so one installed later is used from then on. The
// fallback is created only when a call finds none.
NoteReader &NoteReader::shared()
{
    if (NoteReader *installed = SharedInstance<NoteReader>::installed())
        return *installed;
    static NoteReader reader(Defaults::standard()); // outside the application
    return reader;
}

// May be called again with another store: the old one is disconnected first, so its changes no
// longer start checks.
void NoteReader::start(Store &store)
{
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = &store;
    // Each change of the data ends in one check, the usual delay after the latest.
    connect(&store, &Store::networkChanged, this, [this] { schedule(m_checkDelay); });
    // The first check can't wait for a change, as the notes already in the store may lack
    // readings.
    schedule(m_checkDelay);
}

// Reading is on unless a boolean false is stored; a missing key or a value of another type counts
// as on.
bool NoteReader::isEnabled() const
{
    return m_defaults.kind(enabledKey) != Defaults::Kind::boolean || m_defaults.boolValue(enabledKey, true);
}

void NoteReader::setEnabled(bool on)
{
    m_defaults.setBool(enabledKey, on);
    // If the write also sets off the onChange callback, the second of the two calls finds
    // m_lastEnabled already up to date and returns.
    enabledChanged();
}

void NoteReader::enabledChanged()
{
    const bool on = isEnabled();
    if (on == m_lastEnabled)
        return;
    m_lastEnabled = on;
    if (on) {
        // If a cancelled pass is still waiting for its answer when this check comes due, readNow
        // sets m_again, and the new pass starts once the old one has ended.
        schedule(m_checkDelay);
        return;
    }
    // The pass stops before its next text; what it read so far stays stored, and so does every
    // reading made before, so switching reading on again only reads what is new.
    if (m_pass)
        m_pass->cancelled = true;
    // Drops a check that was already scheduled.
    m_debounce.stop();
    setStatus(Status::off());
}

void NoteReader::applicationBecameActive()
{
    // These are the two states in which reading stopped for want of a working model, which may
    // have changed while the user was elsewhere. In the other states there is nothing to retry.
    if (m_status.kind == Status::Kind::unavailable || m_status.kind == Status::Kind::waiting)
        schedule(m_checkDelay);
}

void NoteReader::setStatus(const Status &status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void NoteReader::schedule(std::chrono::milliseconds delay)
{
    // Starting a running timer restarts it, so a burst of calls ends in a single check and the
    // latest delay replaces an earlier one.
    m_debounce.start(delay);
}

QString NoteReader::unavailableSentence(int state)
{
    switch (LanguageModel::State(state)) {
    case LanguageModel::State::unsupported:
        return tr("This computer can’t run the on-device model.");
    case LanguageModel::State::off:
        return tr("The on-device model is off on this computer.");
    case LanguageModel::State::gettingReady:
        return tr("The on-device model is still getting ready on this computer.");
    default:
        return tr("The on-device model isn’t available right now.");
    }
}

// The checks run from the switch to the model to a pass already under way, so the status tells the
// user the first thing that stands in the way.
void NoteReader::readNow()
{
    if (!isEnabled()) {
        setStatus(Status::off());
        return;
    }
    const std::shared_ptr<LanguageModel> model = LanguageModel::shared();
    const LanguageModel::State state = model ? model->availability() : LanguageModel::State::unsupported;
    if (state != LanguageModel::State::on) {
        setStatus(Status::unavailable(unavailableSentence(int(state))));
        // Only this state is expected to pass by itself, so it alone sets a new timer. The others
        // wait for a change of the data, the switch or the application becoming active.
        if (state == LanguageModel::State::gettingReady)
            schedule(m_retryDelay);
        return;
    }
    // Two passes must not overlap, since runPass would replace m_pass under the running one.
    // However many requests arrive, the flag leads to one further pass.
    if (m_pass) {
        m_again = true;
        return;
    }
    runPass();
}

void NoteReader::runPass()
{
    if (!m_store)
        return;
    const std::shared_ptr<const Network> network = m_store->network();
    if (!network)
        return;
    auto pass = std::make_unique<Pass>();
    for (const NoteText &text : noteTexts(*network)) {
        const QString fingerprint = textFingerprint(text.text);
        // The same text in several notes has the same fingerprint and is read once.
        if (pass->seen.contains(fingerprint))
            continue;
        pass->seen.insert(fingerprint);
        const auto stored = network->noteReadings.constFind(fingerprint);
        // Raising readingVersion makes older readings count as missing, so their texts are read
        // again. Once the snapshot holds a current reading, its mark in m_saving has done its
        // work.
        if (stored != network->noteReadings.constEnd() && stored->version >= readingVersion) {
            m_saving.remove(fingerprint);
            continue;
        }
        // Saved a moment ago, not yet in the snapshot.
        if (m_saving.contains(fingerprint))
            continue;
        pass->toRead.append(text);
    }
    // An empty work list goes on to readNext too, which then finishes the pass, so old readings
    // are still pruned and the status is still set.
    m_pass = std::move(pass);
    readNext();
}

// Needs a pass in m_pass. finishPass and endPass destroy it, so pass must not be used after either
// call, and each branch returns at once.
void NoteReader::readNext()
{
    Pass &pass = *m_pass;
    if (pass.cancelled || !isEnabled()) {
        // Switched off: what was read so far is kept.
        save(pass.batch);
        endPass();
        return;
    }
    if (pass.index >= pass.toRead.size()) {
        finishPass();
        return;
    }
    setStatus(Status::reading(int(pass.index), int(pass.toRead.size())));
    const std::shared_ptr<LanguageModel> model = LanguageModel::shared();
    const NoteText text = pass.toRead.at(pass.index);
    // One model call at a time, off the main thread, each in a fresh session.
    struct Answer
    {
        std::optional<NoteReading> reading;
        std::optional<LanguageModelError::Kind> error;
        QString message;
    };
    // Works on its own copies of the model and the text, not on the pass. Failures are caught and
    // returned as values, so an answer carries either a reading or an error kind, which the code
    // below relies on.
    const auto ask = [model, text] {
        Answer answer;
        try {
            answer.reading = read(text, *model);
        } catch (const LanguageModelError &error) {
            answer.error = error.kind();
            answer.message = error.message();
        } catch (...) {
            answer.error = LanguageModelError::Kind::other;
            answer.message = failureSentence(std::current_exception());
        }
        return answer;
    };
    whenFinished(QtConcurrent::run(ask), this, [this, text](QFuture<Answer> answered) {
        if (!m_pass)
            return;
        Pass &current = *m_pass;
        if (current.cancelled) {
            // Switched off meanwhile: what was read before stays, this answer is not waited for.
            save(current.batch);
            endPass();
            return;
        }
        // A future that ended without a result is treated as an error of kind other.
        const Answer answer
            = answered.resultCount() ? answered.result() : Answer { {}, LanguageModelError::Kind::other, {} };
        if (answer.reading) {
            current.batch.append(*answer.reading);
        } else if (LanguageModelError(*answer.error).isFinal()) {
            // Not sent again while the text stays the same.
            NoteReading refused;
            refused.textHash = textFingerprint(text.text);
            refused.version = readingVersion;
            refused.refused = true;
            refused.readAt = Clock::now();
            current.batch.append(refused);
        } else {
            // Any other error ends the whole pass, not just this text. The text gets no reading,
            // so a later pass picks it up again.
            stopWaiting(answer.message);
            return;
        }
        // Saving in portions means a long pass that breaks off loses little. The batch is cleared
        // so the closing save doesn't send the same readings again.
        if (current.batch.size() >= saveBatch) {
            save(current.batch);
            current.batch.clear();
        }
        ++current.index;
        readNext();
    });
}

void NoteReader::stopWaiting(const QString &why)
{
    qCWarning(lcNotes).noquote() << "Reading notes stopped:" << why;
    save(m_pass->batch);
    // Set before endPass, which may call readNow and bring in a newer status that this one must
    // not overwrite.
    setStatus(Status::waiting());
    endPass();
}

void NoteReader::finishPass()
{
    save(m_pass->batch);
    const QSet<QString> seen = m_pass->seen;
    if (m_store) {
        whenFinished(m_store->pruneNoteReadings(seen), this, [](QFuture<void> pruned) {
            try {
                pruned.waitForFinished();
            } catch (...) {
                qCWarning(lcNotes).noquote() << "Removing the readings of notes that are gone failed:"
                                             << failureSentence(std::current_exception());
            }
        });
    }
    // Counts distinct texts, not notes: three notes of which two are identical give 2.
    setStatus(Status::upToDate(int(seen.size())));
    endPass();
}

void NoteReader::endPass()
{
    // The pass has to be gone before readNow runs, or readNow would take it as still running and
    // only set m_again once more.
    m_pass.reset();
    if (m_again) {
        m_again = false;
        readNow();
    }
}

// Marks the fingerprints as being saved before the store is called, so a pass that starts from an
// older snapshot doesn't send the same texts to the model again. On success runPass clears the
// marks; on failure they are cleared here.
void NoteReader::save(const QList<NoteReading> &readings)
{
    if (!m_store || readings.isEmpty())
        return;
    QStringList fingerprints;
    for (const NoteReading &reading : readings) {
        fingerprints.append(reading.textHash);
        m_saving.insert(reading.textHash);
    }
    // A failed save is read again by a later pass.
    whenFinished(m_store->saveNoteReadings(readings), this, [this, fingerprints](QFuture<void> saved) {
        try {
            // Waiting on the finished future rethrows an exception from the save, which is how a
            // failure reaches the catch below.
            saved.waitForFinished();
        } catch (...) {
            for (const QString &fingerprint : fingerprints)
                m_saving.remove(fingerprint);
            // untranslated: a log line
            qCWarning(lcNotes).noquote()
                << "Saving what was read in notes failed:" << failureSentence(std::current_exception());
        }
    });
}

// The four labels have to match the enum in readingSchema and the values that decodeFacts accepts.
QString NoteReader::instructions()
{
    // untranslated: the model's instructions, written and answered in English
    return QStringLiteral(
        "You read short notes someone keeps about people in their network. List each separate thing a note "
        "says about the person, and label it:\n"
        "underway — they're in the middle of it or it's coming up, so it's worth asking about next time. Say "
        "what they're doing, starting with a verb that ends in -ing.\n"
        "lookingFor — they want, need, or asked for help with it. Name the thing they want, starting with a "
        "noun: what someone could introduce them to, send them, or help them with.\n"
        "canOffer — they could help others with it: what they know or who they know.\n"
        "background — a plain fact: their job, a trait, a hobby, or something already over.\n"
        "Use only what the note says. Never add details it doesn't contain.");
}

// Only the start of a long note is sent, up to promptLimit, while the fingerprint covers the full
// text. A change past the limit therefore still leads to a new reading.
QString NoteReader::prompt(const NoteText &text)
{
    // untranslated: the model's prompt
    return QStringLiteral("A note about ") + text.firstName + QStringLiteral(":\n")
        + graphemePrefix(text.text, promptLimit);
}

const AnswerShape &NoteReader::readingSchema()
{
    static const AnswerShape schema = [] {
        // untranslated: the answer's shape, described to the model in English
        QJsonObject kind { { QStringLiteral("type"), QStringLiteral("string") },
            { QStringLiteral("enum"),
                QJsonArray { QStringLiteral("underway"), QStringLiteral("lookingFor"),
                    QStringLiteral("canOffer"), QStringLiteral("background") } },
            { QStringLiteral("description"), QStringLiteral("What kind of thing this is") } };
        // untranslated: the answer's shape
        QJsonObject phrase { { QStringLiteral("type"), QStringLiteral("string") },
            { QStringLiteral("description"), QStringLiteral("A few words, close to the note's own") } };
        // untranslated: the answer's shape
        QJsonObject fact { { QStringLiteral("title"), QStringLiteral("Fact") },
            { QStringLiteral("type"), QStringLiteral("object") },
            { QStringLiteral("properties"),
                QJsonObject { { QStringLiteral("kind"), kind }, { QStringLiteral("phrase"), phrase } } },
            { QStringLiteral("required"), QJsonArray { QStringLiteral("kind"), QStringLiteral("phrase") } },
            { QStringLiteral("x-order"), QJsonArray { QStringLiteral("kind"), QStringLiteral("phrase") } },
            { QStringLiteral("additionalProperties"), false } };
        // untranslated: the answer's shape
        GeneratedProperty facts
            = GeneratedProperty::make(QStringLiteral("facts"), GeneratedProperty::Type::objectList,
                QStringLiteral("Each separate thing the note says about the person"), 5);
        // The fields of a single fact are described by hand as JSON and attached here; make itself
        // only gets the list's name, description and limit of five.
        facts.items = fact;
        // untranslated: the answer's shape
        return AnswerShape { QStringLiteral("Reading"), QString(), { facts } };
    }();
    return schema;
}

QList<NoteReading::Fact> NoteReader::decodeFacts(const QJsonObject &content)
{
    QList<NoteReading::Fact> facts;
    for (const QJsonObject &item : generatedObjectList(content, QStringLiteral("facts"))) {
        const std::optional<NoteReading::Kind> kind
            = NoteReading::kindFromStoredValue(generatedText(item, QStringLiteral("kind")));
        // One unknown kind fails the whole answer instead of skipping that fact, so a partly
        // understood reading is not stored.
        if (!kind)
            throw LanguageModelError(
                LanguageModelError::Kind::decodingFailure, tr("A fact has an unknown kind."));
        facts.append({ *kind, generatedText(item, QStringLiteral("phrase")) });
    }
    return facts;
}

// Runs on a pool thread and uses only its arguments, no members of the reader. An answer with no
// facts still makes a reading, so the text counts as read.
NoteReading NoteReader::read(const NoteText &text, const LanguageModel &model)
{
    const std::unique_ptr<LanguageModelSession> session = model.makeSession(instructions());
    GenerationOptions options;
    options.sampling = GenerationOptions::Sampling::greedy;
    const QJsonObject content = session->respond(prompt(text), readingSchema(), true, options);
    NoteReading reading;
    reading.textHash = textFingerprint(text.text);
    reading.facts = decodeFacts(content);
    reading.version = readingVersion;
    reading.refused = false;
    reading.readAt = Clock::now();
    return reading;
}

#include "moc_notereader.cpp"
