/*
 * Tests the language model interface without a real model: the fallback that cannot answer, the
 * swappable shared instance, the strict readers of generated content, and the split of errors into
 * final and not final. The last test runs the fake from several threads and follows a request from
 * session through responder to the recorded list. Only sharedModelCanBeReplaced() changes the
 * shared model, and it puts the default back before it ends.
 */
#include "platform/fakelanguagemodel.h"
#include "platform/languagemodel.h"
#include "support/testmain.h"

#include <QJsonArray>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace tst_languagemodel {

class TestLanguageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thisComputerHasNoModel();
    void sharedModelCanBeReplaced();
    void generatedContentIsReadStrictly();
    void finalErrors_data();
    void finalErrors();
    void fakeRecordsRequestsFromAnyThread();
};

void TestLanguageModel::thisComputerHasNoModel()
{
    const UnsupportedLanguageModel model;
    QCOMPARE(model.availability(), LanguageModel::State::unsupported);
    QVERIFY(!model.isAvailable());
    try {
        // Making a session is not checked for failure by itself; the error is expected by the time
        // respond() would have returned an answer.
        model.makeSession(QStringLiteral("instructions"))->respond(QStringLiteral("prompt"), {}, true, {});
        QFAIL("a session without a model answered");
    } catch (const LanguageModelError &error) {
        QCOMPARE(error.kind(), LanguageModelError::Kind::unavailable);
        // Unavailable is the one kind tested here that finalErrors_data() has no row for.
        QVERIFY(!error.isFinal());
    }
}

void TestLanguageModel::sharedModelCanBeReplaced()
{
    QCOMPARE(LanguageModel::shared()->availability(), LanguageModel::State::unsupported);
    auto fake = std::make_shared<FakeLanguageModel>(LanguageModel::State::gettingReady);
    LanguageModel::setShared(fake);
    QCOMPARE(LanguageModel::shared()->availability(), LanguageModel::State::gettingReady);
    // The change is made through the test's own pointer and seen through shared(), so setShared()
    // must hold this very object and not a copy.
    fake->setAvailability(LanguageModel::State::on);
    QVERIFY(LanguageModel::shared()->isAvailable());
    // Null brings back the default model. Without this step the fake would stay shared for the
    // tests that run afterwards in this process.
    LanguageModel::setShared(nullptr);
    QCOMPARE(LanguageModel::shared()->availability(), LanguageModel::State::unsupported);
}

void TestLanguageModel::generatedContentIsReadStrictly()
{
    const QJsonObject content { { "phrase", "your bakery" }, { "connects", true },
        { "topics", QJsonArray { "a", "b" } }, { "count", 3 }, { "mixed", QJsonArray { "a", 1 } } };
    QCOMPARE(generatedText(content, "phrase"), QStringLiteral("your bakery"));
    QCOMPARE(generatedBool(content, "connects"), true);
    QCOMPARE(generatedTextList(content, "topics"), (QStringList { "a", "b" }));
    QVERIFY_THROWS_EXCEPTION(LanguageModelError, generatedText(content, "missing"));
    // The value is the number 3. It must be refused, not turned into the text "3".
    QVERIFY_THROWS_EXCEPTION(LanguageModelError, generatedText(content, "count"));
    QVERIFY_THROWS_EXCEPTION(LanguageModelError, generatedBool(content, "phrase"));
    // One element of the wrong type spoils the list: ["a", 1] throws instead of giving just "a".
    QVERIFY_THROWS_EXCEPTION(LanguageModelError, generatedTextList(content, "mixed"));
    // The macro above checks only the exception's type, so the call is repeated to look at its
    // kind.
    try {
        generatedBool(content, "phrase");
    } catch (const LanguageModelError &error) {
        QCOMPARE(error.kind(), LanguageModelError::Kind::decodingFailure);
    }
}

void TestLanguageModel::finalErrors_data()
{
    // The kind travels through the table as an int, and finalErrors() casts it back to the enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("final");
    using K = LanguageModelError::Kind;
    QTest::newRow("context window") << int(K::exceededContextWindowSize) << true;
    QTest::newRow("guardrail") << int(K::guardrailViolation) << true;
    QTest::newRow("language") << int(K::unsupportedLanguageOrLocale) << true;
    QTest::newRow("decoding") << int(K::decodingFailure) << true;
    QTest::newRow("refusal") << int(K::refusal) << true;
    QTest::newRow("rate limited") << int(K::rateLimited) << false;
    QTest::newRow("busy") << int(K::concurrentRequests) << false;
    QTest::newRow("assets") << int(K::assetsUnavailable) << false;
    QTest::newRow("other") << int(K::other) << false;
}

void TestLanguageModel::finalErrors()
{
    QFETCH(int, kind);
    QFETCH(bool, final);
    QCOMPARE(LanguageModelError(LanguageModelError::Kind(kind)).isFinal(), final);
}

void TestLanguageModel::fakeRecordsRequestsFromAnyThread()
{
    FakeLanguageModel model;
    // The responder captures nothing, so calls from several threads share no state of the test's
    // own.
    model.setResponder([](const FakeLanguageModel::Request &request) {
        return QJsonObject { { "echo", request.prompt } };
    });
    AnswerShape schema;
    schema.typeName = QStringLiteral("Echo");
    // The property name must match the key the responder fills and the key generatedText() reads
    // below.
    schema.properties = { { QStringLiteral("echo"), GeneratedProperty::Type::text,
        QStringLiteral("the prompt"), std::nullopt, {} } };
    QList<QFuture<QString>> futures;
    for (int i = 0; i < 8; ++i) {
        // The model is captured by reference because the threads must share it; i is captured by
        // value because the loop goes on changing it.
        futures.append(QtConcurrent::run([&model, schema, i] {
            return generatedText(model.makeSession(QStringLiteral("be brief"))
                                     ->respond(QString::number(i), schema, true, GenerationOptions()),
                QStringLiteral("echo"));
        }));
    }
    // result() waits for its future. Answers are matched by index, so the order in which threads
    // finish does not matter: future 5 must give "5".
    for (int i = 0; i < 8; ++i)
        QCOMPARE(futures[i].result(), QString::number(i));
    QCOMPARE(model.requestCount(), 8);
    // Which request came first is up to the threads, but they share the same instructions, so the
    // check holds for whichever it was.
    QCOMPARE(model.requests().first().instructions, QStringLiteral("be brief"));
    const QJsonObject json = schema.toJson();
    QCOMPARE(json.value("properties").toObject().value("echo").toObject().value("description").toString(),
        QStringLiteral("the prompt"));
}

VELKA_TEST_GUILESS_MAIN(TestLanguageModel)
} // namespace tst_languagemodel
#include "tst_languagemodel.moc"
