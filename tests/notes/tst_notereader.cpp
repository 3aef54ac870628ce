// The note reader over a real encrypted store, with a fake on-device model.

#include "notes/notereader.h"
#include "platform/defaults.h"
#include "platform/fakelanguagemodel.h"
#include "store/network.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QJsonArray>
#include <QtTest>

namespace tst_notereader {

namespace {

using Status = NoteReader::Status;

// Builds an answer with a single fact whose kind the reader accepts. The kind matters: with
// "rumour" in its place, as in a later test, the reading is stored as refused.
QJsonObject answer(const QString &phrase)
{
    return { { QStringLiteral("facts"),
        QJsonArray { QJsonObject { { QStringLiteral("kind"), QStringLiteral("underway") },
            { QStringLiteral("phrase"), phrase } } } } };
}

Contact person(const QString &first, const QString &notes)
{
    Contact c;
    c.firstName = first;
    c.notes = notes;
    return c;
}

} // namespace

// QtTest runs init before and cleanup after each test function, and each data row, so nothing
// carries over between them. Starting the reader is left to the test, because contacts, responder
// and availability usually have to be in place before the first pass.
class TestNoteReader : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EncryptedStore> m_fixture;
    // Shared with LanguageModel::setShared, so a test can swap the responder or count requests
    // while the reader uses the same object.
    std::shared_ptr<FakeLanguageModel> m_model;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<NoteReader> m_reader;
    // The status at each statusChanged signal, in order, which lets a test check progress that has
    // already passed by the time it looks.
    QList<Status> m_statuses;

    const Network &network() const { return *m_fixture->store->network(); }

    void startReader()
    {
        m_reader = std::make_unique<NoteReader>(
            *m_defaults, std::chrono::milliseconds(0), std::chrono::milliseconds(20));
        // Connected before start is called, so that the first status is recorded too; tests
        // compare m_statuses.first().
        connect(m_reader.get(), &NoteReader::statusChanged, this,
            [this] { m_statuses.append(m_reader->status()); });
        m_reader->start(*m_fixture->store);
    }

    // Waits until the reader is up to date with everything stored, readings included.
    bool upToDate(int notes)
    {
        // The status is checked on both sides of catchUp, because catching up with the store can
        // bring in changes that give the reader more to do. The number expected is of distinct
        // texts, not contacts: 21 contacts with 20 different notes end at upToDate(20).
        return settle([&] {
            return m_reader->status() == Status::upToDate(notes) && m_fixture->catchUp()
                && m_reader->status() == Status::upToDate(notes);
        });
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<EncryptedStore>();
        m_model = std::make_shared<FakeLanguageModel>(LanguageModel::State::on);
        m_model->setResponder(
            [](const FakeLanguageModel::Request &) { return answer(QStringLiteral("Raising a round")); });
        LanguageModel::setShared(m_model);
        m_defaults = std::make_unique<Defaults>();
        m_statuses.clear();
    }
    void cleanup()
    {
        // The reader goes first, while the store it was started on and the shared model are still
        // there. The defaults it refers to stay until the next init replaces them.
        m_reader.reset();
        LanguageModel::setShared(nullptr);
        m_fixture.reset();
    }

    // With an empty store the very first status is already upToDate(0); no reading status comes
    // before it and the model is not asked.
    void noTextsIsUpToDateAtOnce()
    {
        startReader();
        QVERIFY(upToDate(0));
        QCOMPARE(m_statuses.first(), Status::upToDate(0));
        QCOMPARE(m_model->requestCount(), 0);
    }

    void readsEachTextOnceAndCountsProgress()
    {
        for (int i = 0; i < 20; ++i)
            m_fixture->add(person(QStringLiteral("P%1").arg(i), QStringLiteral("Note number %1").arg(i)));
        // Twin repeats the note of P3. Readings are kept by the fingerprint of the text, so 21
        // contacts make 20 requests and 20 stored readings.
        m_fixture->add(person(QStringLiteral("Twin"), QStringLiteral("Note number 3")));
        startReader();
        QVERIFY(upToDate(20));
        QCOMPARE(m_model->requestCount(), 20);
        // Progress counts finished texts, so it runs from 0 of 20 to 19 of 20. Finishing the last
        // one leads to upToDate(20), and reading(20, 20) must not show.
        QCOMPARE(m_statuses.first(), Status::reading(0, 20));
        QVERIFY(m_statuses.contains(Status::reading(19, 20)));
        QVERIFY(!m_statuses.contains(Status::reading(20, 20)));
        QCOMPARE(network().noteReadings.size(), 20);
        const NoteReading reading
            = network().noteReadings.value(textFingerprint(QStringLiteral("Note number 3")));
        QCOMPARE(reading.version, NoteReader::readingVersion);
        QVERIFY(!reading.refused);
        QCOMPARE(reading.facts.first().phrase, QStringLiteral("Raising a round"));
        // Greedy sampling takes the likeliest token at each step instead of drawing at random,
        // which keeps readings of the same text repeatable.
        QCOMPARE(m_model->requests().first().options.sampling, GenerationOptions::Sampling::greedy);
        QVERIFY(m_model->requests().first().describeShapeInPrompt);
    }

    // Switching reading off keeps what was read; on again, only what is new is read.
    void readingsSurviveOffAndOn()
    {
        const Contact ana
            = m_fixture->add(person(QStringLiteral("Ana"), QStringLiteral("Hiring a designer")));
        startReader();
        QVERIFY(upToDate(1));
        m_reader->setEnabled(false);
        // Checked without settling: switching off has to show in the status at once.
        QCOMPARE(m_reader->status(), Status::off());
        QVERIFY(m_fixture->catchUp());
        QCOMPARE(network().noteReadings.size(), 1);
        QVERIFY(!m_reader->isEnabled());

        m_fixture->add(person(QStringLiteral("Ben"), QStringLiteral("Moving to Lisbon")));
        flush();
        // The contact added while reading is off must not wake the reader.
        QCOMPARE(m_reader->status(), Status::off());
        // Clearing here makes the later count cover only what is sent after switching on again:
        // Ben's note, 1 request, although upToDate(2) counts Ana's earlier reading as well.
        m_model->clearRequests();
        m_reader->setEnabled(true);
        QVERIFY(upToDate(2));
        QCOMPARE(m_model->requestCount(), 1);
        QCOMPARE(m_model->requests().first().prompt, QStringLiteral("A note about Ben:\nMoving to Lisbon"));

        // An edited note is read anew and the old text's reading goes.
        await(m_fixture->store->updateContact(
            *ana.id, [](Contact &c) { c.notes = QStringLiteral("Hired a designer"); }));
        // The size alone would prove nothing, since it is 2 before the edit as well. Waiting for
        // the new fingerprint too shows that Ana's new reading has replaced the old one beside
        // Ben's.
        QVERIFY(settle([&] {
            return m_fixture->catchUp() && network().noteReadings.size() == 2
                && network().noteReadings.contains(textFingerprint(QStringLiteral("Hired a designer")));
        }));
        QVERIFY(!network().noteReadings.contains(textFingerprint(QStringLiteral("Hiring a designer"))));
    }

    void switchedOffMidPassStopsAndKeepsOff()
    {
        for (int i = 0; i < 3; ++i)
            m_fixture->add(person(QStringLiteral("P%1").arg(i), QStringLiteral("Text %1").arg(i)));
        // Null while the responder is being set up, because the reader is only created in
        // startReader; the responder holds a reference and sees the pointer once it is filled in.
        NoteReader *reader = nullptr;
        // The blocking call runs setEnabled on the reader's thread and holds the model's answer
        // back until that is done. It relies on the responder running on another thread; on the
        // reader's own it would deadlock.
        m_model->setResponder([&reader](const FakeLanguageModel::Request &) {
            // The user switches reading off while the first text is with the model.
            if (reader)
                QMetaObject::invokeMethod(
                    reader, [reader] { reader->setEnabled(false); }, Qt::BlockingQueuedConnection);
            return answer(QStringLiteral("Raising a round"));
        });
        startReader();
        reader = m_reader.get();
        QVERIFY(settle([&] { return m_model->requestCount() >= 1 && m_reader->status() == Status::off(); }));
        // Work still queued gets its chance to run before the count is taken, so a request for the
        // second or third text would show up here.
        flushPool();
        QVERIFY(m_fixture->catchUp());
        QCOMPARE(m_model->requestCount(), 1);
        QCOMPARE(m_reader->status(), Status::off());
    }

    void refusedTextsAreNotSentAgain()
    {
        m_fixture->add(person(QStringLiteral("Ana"), QStringLiteral("Something the model refuses")));
        m_model->setResponder([](const FakeLanguageModel::Request &) -> QJsonObject {
            throw LanguageModelError(LanguageModelError::Kind::refusal);
        });
        startReader();
        QVERIFY(upToDate(1));
        // A refusal is stored as a reading with no facts. That makes the text count as read, hence
        // upToDate(1) above.
        const NoteReading refused
            = network().noteReadings.value(textFingerprint(QStringLiteral("Something the model refuses")));
        QVERIFY(refused.refused);
        QVERIFY(refused.facts.isEmpty());
        // Another contact gives the reader a change to respond to. Its note is empty and adds
        // nothing to the count, and the refused text must not go out a second time, so both
        // numbers stay at 1.
        m_fixture->add(person(QStringLiteral("Ben"), QString()));
        QVERIFY(upToDate(1));
        QCOMPARE(m_model->requestCount(), 1);
    }

    // An unknown kind of fact makes the whole answer unusable. It is stored as refused, like a
    // refusal by the model itself, and the text counts as read.
    void answersOfAnotherShapeAreRefusedReadings()
    {
        m_fixture->add(person(QStringLiteral("Ana"), QStringLiteral("Odd answer")));
        m_model->setResponder([](const FakeLanguageModel::Request &) {
            return QJsonObject { { QStringLiteral("facts"),
                QJsonArray { QJsonObject { { QStringLiteral("kind"), QStringLiteral("rumour") },
                    { QStringLiteral("phrase"), QStringLiteral("x") } } } } };
        });
        startReader();
        QVERIFY(upToDate(1));
        QVERIFY(network().noteReadings.value(textFingerprint(QStringLiteral("Odd answer"))).refused);
    }

    void otherFailuresWaitForTheNextActivation()
    {
        m_fixture->add(person(QStringLiteral("Ana"), QStringLiteral("Hiring")));
        m_model->setResponder([](const FakeLanguageModel::Request &) -> QJsonObject {
            throw LanguageModelError(LanguageModelError::Kind::rateLimited);
        });
        startReader();
        // Unlike a refusal, a rate limit says nothing about the text, so no reading is stored and
        // the note is still to be read.
        QVERIFY(settle([&] { return m_reader->status() == Status::waiting(); }));
        QVERIFY(m_fixture->catchUp());
        QVERIFY(network().noteReadings.isEmpty());
        // Swapped before the activation, since the retry would otherwise meet the same error.
        m_model->setResponder(
            [](const FakeLanguageModel::Request &) { return answer(QStringLiteral("Hiring")); });
        m_reader->applicationBecameActive();
        QVERIFY(upToDate(1));
    }

    void unavailableModel_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("unsupported") << int(LanguageModel::State::unsupported)
                                     << QStringLiteral("This computer can’t run the on-device model.");
        QTest::newRow("off") << int(LanguageModel::State::off)
                             << QStringLiteral("The on-device model is off on this computer.");
        QTest::newRow("getting ready")
            << int(LanguageModel::State::gettingReady)
            << QStringLiteral("The on-device model is still getting ready on this computer.");
    }
    void unavailableModel()
    {
        // The state travels as an int, which QtTest can store without a registered metatype, and
        // is cast back to the enum where it is used.
        QFETCH(int, state);
        QFETCH(QString, sentence);
        m_fixture->add(person(QStringLiteral("Ana"), QStringLiteral("Hiring")));
        m_model->setAvailability(LanguageModel::State(state));
        startReader();
        QVERIFY(settle([&] { return m_reader->status() == Status::unavailable(sentence); }));
        // Getting ready is tried again by itself; the others on the next activation.
        m_model->setAvailability(LanguageModel::State::on);
        if (LanguageModel::State(state) != LanguageModel::State::gettingReady)
            m_reader->applicationBecameActive();
        QVERIFY(upToDate(1));
    }

    void promptsAndReading()
    {
        const QString longText = QStringLiteral("  ") + QString(2100, QLatin1Char('x'));
        // The prompt is cut from the text as it stands, so the two leading spaces count towards
        // promptLimit. The fingerprint below is taken from the trimmed text instead, so spaces
        // around a note do not change its key.
        QCOMPARE(NoteReader::prompt({ longText, QString() }),
            QStringLiteral("A note about :\n") + longText.left(NoteReader::promptLimit));
        FakeLanguageModel model;
        model.setResponder([](const FakeLanguageModel::Request &) {
            return QJsonObject { { QStringLiteral("facts"), QJsonArray() } };
        });
        // Reads one text directly with a local model, with neither store nor shared model
        // involved. An empty list of facts is a valid answer and is not marked as refused.
        const NoteReading reading = NoteReader::read({ longText, QStringLiteral("Ana") }, model);
        QCOMPARE(reading.textHash, textFingerprint(longText.trimmed()));
        QVERIFY(reading.facts.isEmpty());
        QVERIFY(!reading.refused);
        // Written as a number, unlike the comparison with readingVersion earlier, so a raised
        // version makes this check fail. The next one pins the length of the instructions in UTF-8
        // bytes in the same way.
        QCOMPARE(reading.version, 1);
        QCOMPARE(model.requests().first().instructions.toUtf8().size(), 701);
    }
};

VELKA_TEST_GUILESS_MAIN(TestNoteReader)
} // namespace tst_notereader
#include "tst_notereader.moc"
