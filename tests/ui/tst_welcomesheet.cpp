/*
 * Checks the welcome sheet against a real Onboarding object: which texts it shows, how its lines
 * follow the model state and the number of sample people, and how it closes. Every test starts
 * with the welcome pending and showing. The sheet gets the count, the import action and a function
 * that reports the model state, so a test can control each of them. Closing works both ways:
 * Escape and the import button settle the onboarding state, and a change of that state closes the
 * sheet.
 */
#include "platform/defaults.h"
#include "support/testmain.h"
#include "ui/onboarding.h"
#include "ui/views/intelligencestatus.h"
#include "ui/views/welcomesheet.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_welcomesheet {

namespace {
// isVisibleTo asks whether a label would show if the widget itself were shown, so this works on a
// sheet that has not been opened and still leaves out labels that are hidden inside it.
QStringList labelTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && label->isVisibleTo(&widget))
            texts << label->text();
    }
    return texts;
}

// Begins with a space because the count goes in front. Searching for this ending finds the line
// whatever its number is.
const QString sampleSentence
    = QStringLiteral(" made-up people are here so you can try everything. They go when you import your own.");
} // namespace

class TestWelcomeSheet : public QObject
{
    Q_OBJECT

    Defaults m_settings;
    // Declared after the settings it points to, so it is destroyed before them.
    std::unique_ptr<Onboarding> m_onboarding;

private Q_SLOTS:
    // Runs before each test, so no test sees what an earlier one settled. The welcome has to be
    // marked pending first, since showing it depends on that mark.
    void init()
    {
        m_onboarding = std::make_unique<Onboarding>(std::make_shared<ScratchSetupMemory>(), &m_settings);
        m_onboarding->markWelcomePending();
        m_onboarding->showWelcomeIfPending();
    }

    void unsupportedModelShowsThreePoints()
    {
        WelcomeSheet sheet(*m_onboarding, 0, {}, nullptr, [] { return OnDeviceModel::State::unsupported; });
        const QStringList texts = labelTexts(sheet);
        QVERIFY(texts.contains(QStringLiteral("Welcome to Velka")));
        QVERIFY(
            texts.contains(QStringLiteral("Share what you find with the people who’d like it, and see who’s "
                                          "going quiet before they go cold.")));
        QVERIFY(texts.contains(QStringLiteral("Paste a link")));
        QVERIFY(texts.contains(QStringLiteral("Keep warm")));
        QVERIFY(texts.contains(QStringLiteral("Yours, on this computer")));
        QVERIFY(!texts.contains(QStringLiteral("The on-device model, on this computer")));
        QCOMPARE(sheet.findChildren<WelcomePoint *>().size(), 3);
        // An unsupported model has its point left out altogether, not shown as off, so there is no
        // status widget either.
        QCOMPARE(sheet.findChildren<IntelligenceStatus *>().size(), 0);
        // No sample people: the footer is only the buttons.
        for (const QString &text : texts)
            QVERIFY(!text.endsWith(sampleSentence));
        QCOMPARE(sheet.width(), 480);
    }

    void modelPointFollowsTheState()
    {
        // The function given to the sheet captures this variable by reference, so assigning to it
        // later changes what the sheet reads the next time it asks. It is declared before the
        // sheet and so outlives it.
        auto state = OnDeviceModel::State::off;
        WelcomeSheet sheet(*m_onboarding, 0, {}, nullptr, [&state] { return state; });
        QCOMPARE(sheet.findChildren<WelcomePoint *>().size(), 4);
        QVERIFY(labelTexts(sheet).contains(QStringLiteral("It’s off on this computer.")));
        // Turned on in the system's settings; coming back to the app shows it at once.
        state = OnDeviceModel::State::on;
        sheet.refreshIntelligence();
        QVERIFY(labelTexts(sheet).contains(QStringLiteral("On")));
        QVERIFY(!labelTexts(sheet).contains(QStringLiteral("It’s off on this computer.")));
    }

    void sampleCountSentence_data()
    {
        QTest::addColumn<int>("count");
        // The sentence has one form for every count, so this row expects "1 made-up people are
        // here…".
        QTest::newRow("one, no singular") << 1;
        QTest::newRow("eight") << 8;
        // Expects the bare digits "1200", without a separator for thousands.
        QTest::newRow("no grouping") << 1200;
    }
    void sampleCountSentence()
    {
        QFETCH(int, count);
        WelcomeSheet sheet(
            *m_onboarding, count, {}, nullptr, [] { return OnDeviceModel::State::unsupported; });
        QVERIFY(labelTexts(sheet).contains(QString::number(count) + sampleSentence));
    }

    // The line follows the people while the welcome is up: once the user's own people are in,
    // "8 made-up people are here…" is no longer so.
    void sampleSentenceFollowsThePeople_data()
    {
        // The line is shown just while everyone is made up: 8 of 8 gives 8, but 8 of 309 gives 0.
        // With nobody at all the two numbers are equal too, and the result is still 0.
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("shown"); // 0: no line
        QTest::newRow("only the made-up people") << 8 << 8 << 8;
        QTest::newRow("people of their own too") << 8 << 309 << 0;
        QTest::newRow("made-up people gone") << 0 << 301 << 0;
        QTest::newRow("nobody") << 0 << 0 << 0;
    }
    void sampleSentenceFollowsThePeople()
    {
        QFETCH(int, samples);
        QFETCH(int, people);
        QFETCH(int, shown);
        QCOMPARE(WelcomeSheet::sampleLineCount(samples, people), shown);

        // Each row starts from a sheet that shows 8, so the rows that expect 0 prove that a line
        // already on screen goes away.
        WelcomeSheet sheet(*m_onboarding, 8, {}, nullptr, [] { return OnDeviceModel::State::unsupported; });
        QVERIFY(labelTexts(sheet).contains(QStringLiteral("8") + sampleSentence));
        sheet.setSampleCount(WelcomeSheet::sampleLineCount(samples, people));
        const QStringList texts = labelTexts(sheet);
        // Catches a line left with an old number: if "8 made-up people…" stayed when 0 is
        // expected, the comparison would fail. The check after the loop then settles whether the
        // line is there at all.
        for (const QString &text : texts) {
            if (text.endsWith(sampleSentence))
                QCOMPARE(text, QString::number(shown) + sampleSentence);
        }
        QCOMPARE(texts.contains(QString::number(shown) + sampleSentence), shown > 0);
    }

    void buttonsAndKeys()
    {
        WelcomeSheet sheet(*m_onboarding, 8, {}, nullptr, [] { return OnDeviceModel::State::unsupported; });
        QCOMPARE(sheet.lookAroundButton()->text(), QStringLiteral("Look Around First"));
        QCOMPARE(sheet.bringInButton()->text(), QStringLiteral("Bring In My People…"));
        QVERIFY(sheet.bringInButton()->isDefault()); // Return
        QVERIFY(!sheet.lookAroundButton()->isDefault());
    }

    void escapeLooksAroundAndSettlesTheWelcome()
    {
        WelcomeSheet sheet(*m_onboarding, 8, {}, nullptr, [] { return OnDeviceModel::State::unsupported; });
        sheet.show();
        // The sheet has to be really open first; otherwise the check that it is not visible would
        // pass without Escape doing anything.
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::keyClick(&sheet, Qt::Key_Escape);
        QVERIFY(!sheet.isVisible());
        // Escape has to end the welcome on screen and also clear the pending mark, which is read
        // back from the setup memory under its own key as well.
        QVERIFY(!m_onboarding->showsWelcome());
        QVERIFY(!m_onboarding->welcomePending());
        QCOMPARE(m_onboarding->memory().boolValue(QStringLiteral("setup.welcomePending")), false);
    }

    void bringInPeopleOpensTheImportAfterTheWelcomeCloses()
    {
        int imports = 0;
        // Starts as true, so the final check can pass only if the import action ran and found the
        // welcome already closed.
        bool welcomeShowingAtImport = true;
        WelcomeSheet sheet(
            *m_onboarding, 8, [&] { ++imports, welcomeShowingAtImport = m_onboarding->showsWelcome(); },
            nullptr, [] { return OnDeviceModel::State::unsupported; });
        // Even with no delay the import waits for the event loop. The click therefore returns with
        // the count still 0, and QTRY_COMPARE runs the loop until it becomes 1.
        sheet.setImportDelay(0);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.bringInButton()->click();
        QVERIFY(!m_onboarding->showsWelcome());
        QVERIFY(!sheet.isVisible());
        QCOMPARE(imports, 0); // not before the welcome has gone
        QTRY_COMPARE(imports, 1);
        QVERIFY(!welcomeShowingAtImport);
    }

    void closingFromOutsideClosesTheSheet()
    {
        WelcomeSheet sheet(*m_onboarding, 0, {}, nullptr, [] { return OnDeviceModel::State::unsupported; });
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Touches the onboarding state alone. The next check follows without a turn of the event
        // loop, so the sheet has to close within this call.
        m_onboarding->setShowsWelcome(false);
        QVERIFY(!sheet.isVisible());
    }
};

VELKA_TEST_WIDGETS_MAIN(TestWelcomeSheet)
} // namespace tst_welcomesheet
#include "tst_welcomesheet.moc"
