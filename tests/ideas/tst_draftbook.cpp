/*
 * Drives a DraftBook through its whole cycle: prepare queues people for a find, a work loop asks
 * the writer for one draft at a time, and draft looks the stored answer up again by key. Most
 * tests use a Harness whose scripted writer and instant waiter make the order of requests, the
 * retries and the pauses exact. Others hold a request open with a QPromise to act while it is in
 * flight, and the last goes through the shared language model instead. Work starts from the event
 * loop, so a test must wait for the book to settle before it checks results.
 */
#include "ideas/draftbook.h"
#include "platform/defaults.h"
#include "platform/fakelanguagemodel.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <deque>

namespace tst_draftbook {

namespace {

using Result = std::optional<QString>;

// Two calls with the same arguments give equal contacts, creation date included, so a test can
// build a person afresh and still hit the key stored earlier.
Contact person(qint64 id, const QString &first)
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.notes = QStringLiteral("Runs a bakery in Leith");
    c.createdAt = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate);
    return c;
}

// Ids and names run on from firstId: people(2) gives P1 and P2, while people(1, 5000) gives just
// P5000.
QList<Contact> people(int count, int firstId = 1)
{
    QList<Contact> list;
    for (int i = 0; i < count; ++i)
        list.append(person(firstId + i, QStringLiteral("P%1").arg(firstId + i)));
    return list;
}

DraftBook::Find findOf(const QString &content)
{
    DraftBook::Find find;
    find.content = content;
    // Whitespace alone counts as blank, but content itself is kept untrimmed.
    find.isBlank = content.trimmed().isEmpty();
    return find;
}

// Runs the outcome at once and returns a future that has already finished. A thrown error is
// stored in the future, so it reaches the book when the result is read and not while the writer is
// being called.
QFuture<Result> settled(const std::function<Result()> &outcome)
{
    QPromise<Result> promise;
    promise.start();
    try {
        promise.addResult(outcome());
    } catch (...) {
        promise.setException(std::current_exception());
    }
    // A promise destroyed before finish() would cancel its future, and the book would see neither
    // a result nor the error.
    promise.finish();
    return promise.future();
}

bool settleBook(const DraftBook &book)
{
    return settle([&book] { return !book.isWorking(); });
}

// The kind of error the book tries again after a pause, unlike a refusal, which it stores as an
// answer.
LanguageModelError passing()
{
    return LanguageModelError(LanguageModelError::Kind::rateLimited);
}

// A book whose writer follows a script, one step per request, and whose
// pauses are recorded and skipped at once.
struct Harness
{
    Defaults defaults; // scratch: never touches the disk
    // Built with the address of defaults, so it must be declared after it; members are destroyed
    // in reverse order, and the book goes first.
    DraftBook book { &defaults };
    std::deque<std::function<Result()>> script;
    // Answers each request once the script has run out.
    std::function<Result()> fallback = [] { return Result(QStringLiteral("phrase")); };
    QList<QString> asked; // first names, in request order
    QList<std::chrono::milliseconds> pauses;
    bool available = true;

    Harness()
    {
        book.setIsAvailable([this] { return available; });
        book.setWriter([this](const DraftWriter::Context &context) {
            // Noted before the step runs, so failed tries are counted in asked as well.
            asked.append(context.firstName);
            std::function<Result()> step = fallback;
            if (!script.empty()) {
                // Copied out before pop_front, which destroys the element in the queue.
                step = script.front();
                script.pop_front();
            }
            return settled(step);
        });
        book.setWaiter([this](std::chrono::milliseconds delay, std::function<void()> resume) {
            pauses.append(delay);
            // A zero timer resumes the loop from the event loop rather than from inside this call.
            // With the book as context, it doesn't fire once the book is gone.
            QTimer::singleShot(0, &book, std::move(resume));
        });
    }

    // Runs the event loop until the book's work loop has ended.
    bool workEnded() { return settleBook(book); }
};

} // namespace

class TestDraftBook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prepareDoesNothingWhenItCannotDraft_data();
    void prepareDoesNothingWhenItCannotDraft();
    void draftsOncePerKeyInRankedOrder();
    void nothingToSayIsRemembered();
    void foundIsEmptiedPastTwoThousand();
    void finalErrorIsRememberedAtOnce();
    void passingErrorsRetryFourTimesThenStop();
    void successResetsTheFailureCount();
    void switchingOffForgetsEverything();
    void samePeopleTwiceWhileDrafting();
    void lookupNeedsAFind();
    void linkTitleOnlyForItsOwnLink();
    void changedPersonIsANewKey();
    void throughTheModelOffTheMainThread();
};

void TestDraftBook::prepareDoesNothingWhenItCannotDraft_data()
{
    // Each row breaks one condition and leaves the other two met, so a row fails if its own
    // condition is no longer checked.
    QTest::addColumn<bool>("drafting");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("available");
    QTest::newRow("drafting off") << false << "bread" << true;
    QTest::newRow("blank content") << true << " \n\t " << true;
    QTest::newRow("model unavailable") << true << "bread" << false;
}

void TestDraftBook::prepareDoesNothingWhenItCannotDraft()
{
    QFETCH(bool, drafting);
    QFETCH(QString, content);
    QFETCH(bool, available);
    Harness h;
    h.book.setDrafting(drafting);
    h.available = available;
    h.book.prepare(people(3), findOf(content), Network());
    QVERIFY(h.book.waiting().isEmpty());
    QVERIFY(h.book.found().isEmpty());
    QVERIFY(!h.book.isWorking());
}

void TestDraftBook::draftsOncePerKeyInRankedOrder()
{
    Harness h;
    QSignalSpy changed(&h.book, &DraftBook::foundChanged);
    // The order 3, 1, 2 is neither that of the ids nor that of the names, so asked can match it
    // only if the ranking is kept.
    const QList<Contact> ranked { person(3, "Cy"), person(1, "Ana"), person(2, "Ben") };
    h.book.prepare(ranked, findOf("bread"), Network());
    QCOMPARE(h.book.waiting().size(), 3);
    QVERIFY(h.book.isWorking());
    QVERIFY(h.asked.isEmpty()); // the loop starts after the caller returns
    QVERIFY(h.workEnded());
    QCOMPARE(h.asked, (QStringList { "Cy", "Ana", "Ben" }));
    QCOMPARE(h.book.found().size(), 3);
    // One signal for each stored draft, not one for the whole batch.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(h.book.draft(ranked.at(1), findOf("bread"), Network()), Result(QStringLiteral("phrase")));

    // Everyone already has an entry under the same key, so nothing is queued and the writer is not
    // asked a fourth time.
    h.book.prepare(ranked, findOf("bread"), Network());
    QVERIFY(h.book.waiting().isEmpty());
    QVERIFY(!h.book.isWorking());
    QCOMPARE(h.asked.size(), 3);
}

void TestDraftBook::nothingToSayIsRemembered()
{
    Harness h;
    h.fallback = [] { return Result(); };
    h.book.prepare(people(1), findOf("bread"), Network());
    QVERIFY(h.workEnded());
    QCOMPARE(h.book.found().size(), 1);
    // An answer of nothing is stored as an empty string, and draft turns it back into no value.
    // The entry itself is what stops the second prepare from asking again.
    QCOMPARE(h.book.found().cbegin().value(), QString());
    QCOMPARE(h.book.draft(people(1).first(), findOf("bread"), Network()), Result());
    h.book.prepare(people(1), findOf("bread"), Network());
    QVERIFY(h.book.waiting().isEmpty());
    QCOMPARE(h.asked.size(), 1);
}

void TestDraftBook::foundIsEmptiedPastTwoThousand()
{
    Harness h;
    h.book.prepare(people(2000), findOf("bread"), Network());
    QVERIFY(h.workEnded());
    QCOMPARE(h.book.found().size(), 2000);
    // With exactly 2000 entries the book is not emptied, and the size is checked in prepare, not
    // when a draft is stored. That is how it can reach 2001.
    h.book.prepare(people(1, 5000), findOf("bread"), Network());
    QVERIFY(h.workEnded());
    QCOMPARE(h.book.found().size(), 2001);
    // 2001 entries: emptied before the new keys are made, so a person drafted before is drafted again.
    h.book.prepare(people(1), findOf("bread"), Network());
    QCOMPARE(h.book.waiting().size(), 1);
    QVERIFY(h.book.found().isEmpty());
    QVERIFY(h.workEnded());
    QCOMPARE(h.book.found().size(), 1);
}

void TestDraftBook::finalErrorIsRememberedAtOnce()
{
    Harness h;
    // P1 is refused and P2 gets the fallback phrase: two requests, no pause, and two entries, the
    // first of them empty.
    h.script.push_back([]() -> Result { throw LanguageModelError(LanguageModelError::Kind::refusal); });
    h.book.prepare(people(2), findOf("bread"), Network());
    QVERIFY(h.workEnded());
    QCOMPARE(h.asked.size(), 2);
    QVERIFY(h.pauses.isEmpty());
    QCOMPARE(h.book.found().size(), 2);
    QCOMPARE(h.book.draft(people(1).first(), findOf("bread"), Network()), Result());
    QCOMPARE(h.book.draft(people(2).last(), findOf("bread"), Network()), Result(QStringLiteral("phrase")));
}

void TestDraftBook::passingErrorsRetryFourTimesThenStop()
{
    Harness h;
    h.fallback = []() -> Result { throw passing(); };
    h.book.prepare(people(3), findOf("bread"), Network());
    QVERIFY(h.workEnded());
    QCOMPARE(h.asked, (QStringList { "P1", "P1", "P1", "P1" }));
    // Four tries have three pauses between them; after the fourth failure the loop ends without
    // another wait. P1 stays in the queue with the two who were never asked.
    QCOMPARE(h.pauses, (QList<std::chrono::milliseconds>(3, std::chrono::milliseconds(4000))));
    QCOMPARE(h.book.waiting().size(), 3);
    QVERIFY(h.book.found().isEmpty());

    // Coming back to the application starts over with a fresh count.
    h.fallback = [] { return Result(QStringLiteral("phrase")); };
    h.script.push_back([]() -> Result { throw passing(); });
    h.book.resume();
    QVERIFY(h.workEnded());
    // Four requests from before, two for P1 (one failure, then the phrase), and one each for P2
    // and P3. Had the old count of four been kept, the new failure would have ended the loop at
    // five.
    QCOMPARE(h.asked.size(), 4 + 2 + 2);
    QVERIFY(h.book.waiting().isEmpty());
    QCOMPARE(h.book.found().size(), 3);
}

void TestDraftBook::successResetsTheFailureCount()
{
    Harness h;
    for (int i = 0; i < 3; ++i)
        h.script.push_back([]() -> Result { throw passing(); });
    h.script.push_back([] { return Result(QStringLiteral("one")); });
    // P1 fails three times and succeeds on the fourth try, then P2 does the same. The script holds
    // seven steps, and the eighth request takes the fallback. If the count carried over, P2's
    // first failure would be the fourth in a row and stop the loop.
    for (int i = 0; i < 3; ++i)
        h.script.push_back([]() -> Result { throw passing(); });
    h.book.prepare(people(2), findOf("bread"), Network());
    QVERIFY(h.workEnded());
    QCOMPARE(h.asked, (QStringList { "P1", "P1", "P1", "P1", "P2", "P2", "P2", "P2" }));
    QCOMPARE(h.pauses.size(), 6);
    QCOMPARE(h.book.found().size(), 2);
}

void TestDraftBook::switchingOffForgetsEverything()
{
    Harness h;
    // Gives the book a stored draft, so that found has something to lose when drafting is switched
    // off.
    h.book.prepare(people(1, 9), findOf("bread"), Network());
    QVERIFY(h.workEnded());

    // Hold the next draft in flight.
    QPromise<Result> inFlight;
    h.book.setWriter([&](const DraftWriter::Context &) {
        // Started here, so isStarted() tells the test that the loop has reached the writer. The
        // future stays open until the test adds a result.
        inFlight.start();
        return inFlight.future();
    });
    h.book.prepare(people(2), findOf("bread"), Network());
    QVERIFY(QTest::qWaitFor([&] { return inFlight.future().isStarted(); }, 5000));
    h.book.setDrafting(false);
    QVERIFY(h.book.waiting().isEmpty());
    QVERIFY(h.book.found().isEmpty());
    QCOMPARE(h.defaults.kind(QStringLiteral("ai.drafts")), Defaults::Kind::boolean);
    // The default passed is true, so this holds only if false was really written.
    QVERIFY(!h.defaults.boolValue(QStringLiteral("ai.drafts"), true));

    inFlight.addResult(Result(QStringLiteral("late")));
    inFlight.finish();
    QVERIFY(h.workEnded());
    // P1's answer alone: P2 was dropped from the queue by the switch and is not asked for.
    QCOMPARE(h.book.found().size(), 1); // stored when it arrives
    // While drafting is off, draft returns nothing even for a stored entry. Switching it back on
    // makes the same entry visible without a new request.
    QCOMPARE(h.book.draft(people(1).first(), findOf("bread"), Network()), Result());
    h.book.setDrafting(true);
    QCOMPARE(h.book.draft(people(1).first(), findOf("bread"), Network()), Result(QStringLiteral("late")));
}

void TestDraftBook::samePeopleTwiceWhileDrafting()
{
    Harness h;
    QPromise<Result> first;
    int calls = 0;
    h.book.setWriter([&](const DraftWriter::Context &context) {
        ++calls;
        h.asked.append(context.firstName);
        if (calls == 1) {
            first.start();
            return first.future();
        }
        return settled([] { return Result(QStringLiteral("phrase")); });
    });
    h.book.prepare(people(5), findOf("bread"), Network());
    QVERIFY(QTest::qWaitFor([&] { return calls == 1; }, 5000));
    h.book.prepare(people(5), findOf("bread"), Network());
    // The person in flight still counts as waiting, so the second prepare finds P1 queued and
    // doesn't ask for him again.
    QCOMPARE(h.book.waiting().size(), 5);
    first.addResult(Result(QStringLiteral("first")));
    first.finish();
    QVERIFY(h.workEnded());
    QCOMPARE(h.asked, (QStringList { "P1", "P2", "P3", "P4", "P5" }));
    QCOMPARE(h.book.found().size(), 5);
}

void TestDraftBook::lookupNeedsAFind()
{
    Harness h;
    h.book.prepare(people(1), findOf("bread"), Network());
    QVERIFY(h.workEnded());
    DraftBook::Find blank = findOf("bread");
    // The content is the same as that of the stored draft, so the flag alone has to prevent the
    // hit.
    blank.isBlank = true;
    QCOMPARE(h.book.draft(people(1).first(), blank, Network()), Result());
    DraftBook::Find tagOnly = findOf(QString());
    tagOnly.isBlank = false; // a tag is selected, but there is no content
    QCOMPARE(h.book.draft(people(1).first(), tagOnly, Network()), Result());
}

void TestDraftBook::linkTitleOnlyForItsOwnLink()
{
    DraftBook::Find find = findOf(QStringLiteral("look https://a.example/x"));
    find.linkTitle = DraftBook::Find::LinkTitle { QStringLiteral("https://a.example/x"),
        QStringLiteral("Title"), QStringLiteral("Summary") };
    DraftBook::Key key = DraftBook::key(person(1, "Ana"), find, Network());
    QCOMPARE(key.title, QStringLiteral("Title"));
    QCOMPARE(key.summary, QStringLiteral("Summary"));
    // The find still carries the title fetched for the first link. The key has to compare that
    // link with the one now in the content, or a draft would be keyed with another page's title
    // and summary.
    find.content = QStringLiteral("look https://b.example/y");
    key = DraftBook::key(person(1, "Ana"), find, Network());
    QVERIFY(key.title.isEmpty());
    QVERIFY(key.summary.isEmpty());
    find.content = QStringLiteral("no link at all");
    QVERIFY(DraftBook::key(person(1, "Ana"), find, Network()).title.isEmpty());
}

void TestDraftBook::changedPersonIsANewKey()
{
    Harness h;
    Network n;
    Contact ana = person(1, "Ana");
    n.contacts = { ana };
    h.book.prepare({ ana }, findOf("bread"), n);
    QVERIFY(h.workEnded());
    QVERIFY(h.book.draft(ana, findOf("bread"), n));

    Contact edited = ana;
    edited.city = QStringLiteral("Leith");
    // The lookup builds its key from the contact, the history and the content it is given now. A
    // new city, a first conversation and one added character each miss the stored draft.
    QCOMPARE(h.book.draft(edited, findOf("bread"), n), Result());
    Interaction talk;
    talk.contactId = 1;
    talk.kind = Interaction::Kind::call;
    talk.note = QStringLiteral("ovens");
    n.historyByContact[1] = { talk };
    QCOMPARE(h.book.draft(ana, findOf("bread"), n), Result());
    QCOMPARE(h.book.draft(ana, findOf("bread!"), Network()), Result());
}

void TestDraftBook::throughTheModelOffTheMainThread()
{
    auto model = std::make_shared<FakeLanguageModel>();
    // Replies depend on the prompt, not on the order of requests.
    model->setResponder([](const FakeLanguageModel::Request &request) {
        const bool ana = request.prompt.contains(QStringLiteral("The friend: Ana"));
        return DraftWriter::Connection {
            ana ? QStringLiteral("Your bakery in Leith.") : QStringLiteral("your job"), true
        }
            .toContent();
    });
    LanguageModel::setShared(model);
    Defaults defaults;
    DraftBook book(&defaults);
    const QList<Contact> both { person(1, "Ana"), person(2, "Ben") };
    book.prepare(both, findOf(QStringLiteral("a bakery in Leith")), Network());
    QVERIFY(settleBook(book));
    QCOMPARE(model->requestCount(), 2);
    // The reply is tidied before it is stored: the capital is lowered and the full stop dropped.
    // Ben's reply yields no draft, although the model was asked for him too, as the count of two
    // shows.
    QCOMPARE(book.draft(both.at(0), findOf(QStringLiteral("a bakery in Leith")), Network()),
        Result(QStringLiteral("your bakery in Leith")));
    QCOMPARE(book.draft(both.at(1), findOf(QStringLiteral("a bakery in Leith")), Network()), Result());

    // The model of this computer: nothing is queued.
    LanguageModel::setShared(nullptr);
    book.prepare({ person(3, "Cy") }, findOf(QStringLiteral("a bakery in Leith")), Network());
    QVERIFY(book.waiting().isEmpty());
}

VELKA_TEST_GUILESS_MAIN(TestDraftBook)
} // namespace tst_draftbook
#include "tst_draftbook.moc"
