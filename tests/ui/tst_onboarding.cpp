/*
 * Checks the setup guide's state: which flags it loads and stores, when the welcome opens, which
 * steps are listed and when a step counts as done or settled. The tests hand Onboarding a scratch
 * memory and a settings object, change it through its methods or probes, and then compare its
 * state, its signals and what reached the memory. init() gives each test an empty start, and
 * cleanup() removes a shared language model. The entry function at the end keeps the standard
 * settings in memory before any test runs.
 */
#include "platform/defaults.h"
#include "platform/fakelanguagemodel.h"
#include "store/contact.h"
#include "support/testmain.h"
#include "ui/onboarding.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_onboarding {

class TestOnboarding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // The shared model is global, so the fake set by settledSteps() is taken away here even if
    // that test fails. Other tests rely on no model being set.
    void cleanup() { LanguageModel::setShared(nullptr); }
    void startsFromTheStoredFlags();
    void unknownSkippedStepsAreDropped();
    void skippingStoresSortedStoredValues();
    void welcomeIsOwedUntilShownAndClosed();
    void markCaptureTriedOnlyOnce();
    void setShowsListStoresEvenWhenUnchanged();
    void stepsLeaveOutTheModelWhenUnsupported_data();
    void stepsLeaveOutTheModelWhenUnsupported();
    void theMessagesStepNeedsAMessagesHistory_data();
    void theMessagesStepNeedsAMessagesHistory();
    void progress_data();
    void progress();
    void settledSteps();
    void sharedInstanceUsesScratchMemoryUnderTheHarness();

private:
    // Held by the test and by the Onboarding under test alike, so a test can look at, or remove,
    // what has been stored.
    std::shared_ptr<ScratchSetupMemory> m_memory;
    Defaults m_settings;
};

void TestOnboarding::init()
{
    m_memory = std::make_shared<ScratchSetupMemory>();
    // Qt Test uses one object for all tests, so the settings outlive each of them and have to be
    // emptied before the next.
    m_settings.removeAll();
}

void TestOnboarding::startsFromTheStoredFlags()
{
    m_memory->setValue(QStringLiteral("setup.showsList"), true);
    m_memory->setValue(QStringLiteral("setup.welcomePending"), true);
    m_memory->setValue(QStringLiteral("setup.triedCapture"), true);
    // The stored values must be in place before this line, because the test expects a new object
    // to start from them.
    const Onboarding onboarding(m_memory, &m_settings);
    QVERIFY(onboarding.showsList());
    QVERIFY(onboarding.welcomePending());
    QVERIFY(onboarding.triedCapture());
    // A pending welcome does not open by itself; that takes a call to showWelcomeIfPending().
    QVERIFY(!onboarding.showsWelcome());
    QCOMPARE(onboarding.version(), 0);

    // Scratch memory is strict: a number is not a bool.
    auto other = std::make_shared<ScratchSetupMemory>();
    other->setValue(QStringLiteral("setup.showsList"), 1.0);
    QVERIFY(!Onboarding(other, &m_settings).showsList());
}

void TestOnboarding::unknownSkippedStepsAreDropped()
{
    m_memory->setValue(
        QStringLiteral("setup.skipped"), QStringList { QStringLiteral("people"), QStringLiteral("dock") });
    Onboarding onboarding(m_memory, &m_settings);
    QCOMPARE(onboarding.skipped(), QSet<Onboarding::Step> { Onboarding::Step::people });
    // Skipping another step writes the whole set back. It now holds the two known steps in sorted
    // order, and the unknown "dock" is gone from the memory too.
    onboarding.skip(Onboarding::Step::capture);
    QCOMPARE(m_memory->stringArray(QStringLiteral("setup.skipped")),
        std::optional<QStringList>({ QStringLiteral("capture"), QStringLiteral("people") }));
}

void TestOnboarding::skippingStoresSortedStoredValues()
{
    // A QSet has no fixed order, so both orders of skipping are tried and must store the same
    // sorted list. Each pass takes its own memory, or the second would start with both steps
    // already skipped.
    for (const bool messagesFirst : { true, false }) {
        auto memory = std::make_shared<ScratchSetupMemory>();
        Onboarding onboarding(memory, &m_settings);
        QSignalSpy spy(&onboarding, &Onboarding::skippedChanged);
        if (messagesFirst) {
            onboarding.skip(Onboarding::Step::messages);
            onboarding.skip(Onboarding::Step::aiApp);
        } else {
            onboarding.skip(Onboarding::Step::aiApp);
            onboarding.skip(Onboarding::Step::messages);
        }
        // Skipping a step a second time changes nothing, so three calls give only two signals.
        onboarding.skip(Onboarding::Step::aiApp);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(memory->stringArray(QStringLiteral("setup.skipped")),
            std::optional<QStringList>({ QStringLiteral("aiApp"), QStringLiteral("messages") }));
    }
}

void TestOnboarding::welcomeIsOwedUntilShownAndClosed()
{
    Onboarding onboarding(m_memory, &m_settings);
    // Owing the welcome also turns the setup list on, and both flags are stored straight away.
    onboarding.markWelcomePending();
    QVERIFY(onboarding.welcomePending());
    QVERIFY(onboarding.showsList());
    QCOMPARE(m_memory->boolValue(QStringLiteral("setup.welcomePending")), true);
    QCOMPARE(m_memory->boolValue(QStringLiteral("setup.showsList")), true);

    onboarding.showWelcomeIfPending();
    QVERIFY(onboarding.showsWelcome());
    // Showing stores nothing; closing settles the owed welcome.
    QVERIFY(onboarding.welcomePending());
    onboarding.setShowsWelcome(false);
    QVERIFY(!onboarding.welcomePending());
    // The raw value is compared to show that a false is stored in place of the true, rather than
    // the key being removed.
    QCOMPARE(m_memory->values.value(QStringLiteral("setup.welcomePending")), QVariant(false));

    // Reopening from the menu does not make it owed again.
    onboarding.setShowsWelcome(true);
    onboarding.setShowsWelcome(false);
    QVERIFY(!onboarding.welcomePending());
    // Nothing is owed any more, so this call must leave the welcome closed.
    onboarding.showWelcomeIfPending();
    QVERIFY(!onboarding.showsWelcome());
}

void TestOnboarding::markCaptureTriedOnlyOnce()
{
    Onboarding onboarding(m_memory, &m_settings);
    QSignalSpy spy(&onboarding, &Onboarding::triedCaptureChanged);
    onboarding.markCaptureTried();
    // The stored key is removed behind the object's back. If the second call wrote again, the key
    // would reappear and the last check would catch it.
    m_memory->values.remove(QStringLiteral("setup.triedCapture"));
    onboarding.markCaptureTried();
    QCOMPARE(spy.count(), 1);
    // The second call wrote nothing.
    QVERIFY(!m_memory->values.contains(QStringLiteral("setup.triedCapture")));
}

void TestOnboarding::setShowsListStoresEvenWhenUnchanged()
{
    Onboarding onboarding(m_memory, &m_settings);
    QSignalSpy spy(&onboarding, &Onboarding::showsListChanged);
    // The list is already off, so no signal is sent, but the false is still stored. An explicit
    // choice can then be told from a key that was never written.
    onboarding.setShowsList(false);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(m_memory->values.value(QStringLiteral("setup.showsList")), QVariant(false));
}

void TestOnboarding::stepsLeaveOutTheModelWhenUnsupported_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("count");
    QTest::newRow("on") << int(OnDeviceModel::State::on) << 6;
    QTest::newRow("off") << int(OnDeviceModel::State::off) << 6;
    QTest::newRow("gettingReady") << int(OnDeviceModel::State::gettingReady) << 6;
    QTest::newRow("unsupported") << int(OnDeviceModel::State::unsupported) << 5;
}

void TestOnboarding::stepsLeaveOutTheModelWhenUnsupported()
{
    QFETCH(int, state);
    QFETCH(int, count);
    const QList<Onboarding::Step> steps = Onboarding::steps(OnDeviceModel::State(state));
    QCOMPARE(steps.size(), count);
    // The expected count doubles as the answer: six steps include the on-device model, five do
    // not.
    QCOMPARE(steps.contains(Onboarding::Step::onDeviceModel), count == 6);
    QCOMPARE(steps.last(), Onboarding::Step::aiApp);
    QVERIFY(Onboarding::isOptional(Onboarding::Step::messages));
    QVERIFY(!Onboarding::isOptional(Onboarding::Step::people));
}

void TestOnboarding::theMessagesStepNeedsAMessagesHistory_data()
{
    QTest::addColumn<bool>("probed"); // the history service installed its probe
    QTest::addColumn<bool>("exists"); // a messages app keeps a chat database here
    QTest::addColumn<bool>("shown");
    // Until a probe is installed the history is assumed to exist, so the step is listed rather
    // than hidden by mistake.
    QTest::newRow("no probe yet") << false << false << true;
    QTest::newRow("a messages history") << true << true << true;
    QTest::newRow("no messages app here") << true << false << false;
}

void TestOnboarding::theMessagesStepNeedsAMessagesHistory()
{
    QFETCH(bool, probed);
    QFETCH(bool, exists);
    QFETCH(bool, shown);
    Onboarding onboarding(m_memory, &m_settings);
    if (probed) {
        Onboarding::Probes probes;
        probes.messagesExist = [exists] { return exists; };
        onboarding.setProbes(probes);
    }
    // The list of people is empty because this test looks only at the messages step.
    const Onboarding::Progress progress = onboarding.checkProgress({});
    QCOMPARE(progress.messagesExist, probed ? exists : true);
    const QList<Onboarding::Step> steps = Onboarding::steps(progress);
    QCOMPARE(steps.contains(Onboarding::Step::messages), shown);
    // The list made from the model state alone does not know about the history and serves as the
    // base. It already allows for a missing model, so the difference is 0 or 1 whatever the state.
    QCOMPARE(steps.size(), Onboarding::steps(progress.intelligence).size() - (shown ? 0 : 1));
}

void TestOnboarding::progress_data()
{
    QTest::addColumn<bool>("ownPerson");
    QTest::addColumn<bool>("goingCold");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("messagesOn");
    QTest::addColumn<bool>("needsAccess");
    QTest::addColumn<bool>("appAllowed");
    QTest::addColumn<bool>("people");
    QTest::addColumn<bool>("reminders");
    QTest::addColumn<bool>("messages");

    // The first six columns are the inputs, and the last three say whether people, reminders and
    // messages should count as done.
    QTest::newRow("samples only, nothing on")
        << false << false << false << false << false << false << false << false << false;
    QTest::newRow("own person") << true << false << false << false << false << false << true << false
                                << false;
    QTest::newRow("reminders on") << false << true << false << false << false << false << false << true
                                  << false;
    // Switched on is not enough: reminders that are blocked do not count as done, and neither do
    // messages that still need access.
    QTest::newRow("reminders blocked")
        << false << true << true << false << false << false << false << false << false;
    QTest::newRow("messages on") << false << false << false << true << false << false << false << false
                                 << true;
    QTest::newRow("messages need access")
        << false << false << false << true << true << false << false << false << false;
    QTest::newRow("ai app") << false << false << false << false << false << true << false << false << false;
}

void TestOnboarding::progress()
{
    QFETCH(bool, ownPerson);
    QFETCH(bool, goingCold);
    QFETCH(bool, blocked);
    QFETCH(bool, messagesOn);
    QFETCH(bool, needsAccess);
    QFETCH(bool, appAllowed);

    Onboarding onboarding(m_memory, &m_settings);
    // The settings are written after the object was made, so the progress has to reflect their
    // values at the time of the check.
    m_settings.setBool(QStringLiteral("nudge.goingCold"), goingCold);
    m_settings.setBool(QStringLiteral("history.messages"), messagesOn);
    // The probes are filled by position, so their order here must match the order of the members
    // in Onboarding::Probes.
    onboarding.setProbes({ [blocked] { return blocked; }, [needsAccess] { return needsAccess; },
        [appAllowed] { return appAllowed; } });

    Contact sample;
    sample.isSample = true;
    Contact mine;
    // The sample is in the list for every row, so the people step must ignore it and be done only
    // when a contact of one's own is added.
    QList<Contact> people { sample };
    if (ownPerson)
        people.append(mine);

    const Onboarding::Progress progress = onboarding.checkProgress(people);
    // QTEST compares with the column of that name in the current row, so the expected values need
    // no QFETCH.
    QTEST(progress.people, "people");
    QTEST(progress.reminders, "reminders");
    QTEST(progress.messages, "messages");
    QCOMPARE(progress.aiApp, appAllowed);
    // No language model is shared in this test, and that reads as unsupported.
    QCOMPARE(progress.intelligence, OnDeviceModel::State::unsupported);
}

void TestOnboarding::settledSteps()
{
    Onboarding onboarding(m_memory, &m_settings);
    Onboarding::Progress progress;
    // A model still getting ready leaves its step open; only the change to on, on the next lines,
    // settles it.
    progress.intelligence = OnDeviceModel::State::gettingReady;
    QVERIFY(!onboarding.isSettled(Onboarding::Step::onDeviceModel, progress));
    progress.intelligence = OnDeviceModel::State::on;
    QVERIFY(onboarding.isSettled(Onboarding::Step::onDeviceModel, progress));
    QVERIFY(!onboarding.isSettled(Onboarding::Step::capture, progress));
    // The progress stays the same here. Trying the capture, and further down skipping the
    // messages, settles a step through the object's own state.
    onboarding.markCaptureTried();
    QVERIFY(onboarding.isSettled(Onboarding::Step::capture, progress));
    QVERIFY(!onboarding.isSettled(Onboarding::Step::messages, progress));
    onboarding.skip(Onboarding::Step::messages);
    QVERIFY(onboarding.isSettled(Onboarding::Step::messages, progress));

    // The model state follows the language-model layer.
    auto fake = std::make_shared<FakeLanguageModel>();
    LanguageModel::setShared(fake);
    // The state changes after the fake was shared, and the next check has to pick it up.
    fake->setAvailability(LanguageModel::State::on);
    QCOMPARE(onboarding.checkProgress({}).intelligence, OnDeviceModel::State::on);
}

void TestOnboarding::sharedInstanceUsesScratchMemoryUnderTheHarness()
{
    Onboarding &shared = Onboarding::shared();
    QVERIFY(!shared.welcomePending());
    QVERIFY(!shared.showsList());
    shared.setShowsList(true);
    // The cast gives null for any other kind of memory, so this fails if the shared instance
    // writes to real storage under the tests.
    QVERIFY(dynamic_cast<ScratchSetupMemory *>(&shared.memory()));
    // The flag set above must not have reached the standard settings.
    QVERIFY(!Defaults::standard().contains(QStringLiteral("setup.showsList")));
}

static int runOnboardingTests(int argc, char *argv[])
{
    // This has to come first, so that nothing in the application or the tests can touch the user's
    // stored settings before they are replaced by ones in memory.
    Defaults::keepStandardInMemory();
    QCoreApplication app(argc, argv);
    TestOnboarding test;
    // The result is the number of failed tests, so the process ends with 0 only when all of them
    // passed.
    return QTest::qExec(&test, argc, argv);
}
VELKA_TEST_ENTRY(runOnboardingTests)
} // namespace tst_onboarding

#include "tst_onboarding.moc"
