/*
 * Checks the setup list, the rows in it and the card each row opens, all driven by one Onboarding
 * that is rebuilt before every test. A test changes a switch, the people or a mark on the
 * Onboarding, then reads the result back from the count text and the rows' accessible names.
 * Switches and marks reach the list without help, but a change to the people is seen only after
 * refresh(). A refresh can replace the rows, so a row pointer taken earlier must not be used
 * afterwards. Cards are also built alone, with a SetupActions that stands in for the rest of the
 * app.
 */
#include "platform/defaults.h"
#include "platform/fakelanguagemodel.h"
#include "store/contact.h"
#include "support/testmain.h"
#include "ui/onboarding.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/views/setuplist.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include <memory>

namespace tst_setuplist {

using Step = Onboarding::Step;
using State = OnDeviceModel::State;

// The members are shared by all tests of the class, and init() brings them back to a known start
// each time.
class TestSetupList : public QObject
{
    Q_OBJECT

    Defaults m_settings;
    // Declared after m_settings, whose address it is given: members are destroyed in reverse
    // order, so the Onboarding goes before the settings do.
    std::unique_ptr<Onboarding> m_onboarding;
    // Read by the list through the function makeList() hands it, so a test may change it after the
    // list exists and then call refresh().
    QList<Contact> m_people;

    // The list gets a reference to the current Onboarding and a function that captures this. Keep
    // the list in a local variable: the next init() replaces the Onboarding, and the list must be
    // gone by then.
    std::unique_ptr<SetupList> makeList()
    {
        return std::make_unique<SetupList>(*m_onboarding, [this] { return m_people; });
    }

    // Titles come in row order, so comparing the result also checks the order of the steps.
    static QStringList titles(const SetupList &list)
    {
        QStringList result;
        for (const SetupRow *row : list.rows())
            result << SetupStep::title(row->step());
        return result;
    }

    // Gives nullptr when the list has no row for the step, as for onDeviceModel while no model is
    // set. The callers dereference the result at once, so ask only for steps that are listed. Look
    // the row up again after a change, because the rows may have been replaced.
    static SetupRow *row(const SetupList &list, Step step)
    {
        for (SetupRow *row : list.rows()) {
            if (row->step() == step)
                return row;
        }
        return nullptr;
    }

    // Searches all descendants, not just direct children, and keeps the order of the object tree.
    // The expected lists therefore fix the order of the buttons too.
    static QStringList buttonTexts(const QWidget &widget)
    {
        QStringList texts;
        for (const QPushButton *button : widget.findChildren<QPushButton *>())
            texts << button->text();
        return texts;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function, and again before each row of a data-driven one.
    void init()
    {
        // The shared model belongs to the whole process. Without this reset the fake one set by a
        // single test would stay, and the later lists would have six steps instead of five.
        LanguageModel::setShared(nullptr);
        // The settings object lives as long as the test class, so a switch left on by one test
        // would count as a step done in the next.
        m_settings.removeAll();
        m_people.clear();
        m_onboarding = std::make_unique<Onboarding>(std::make_shared<ScratchSetupMemory>(), &m_settings);
        m_onboarding->markWelcomePending();
    }

    // Without a model there is no step for it, which leaves five, and none of them starts out
    // done.
    void unsupportedModelListsFiveSteps()
    {
        const auto list = makeList();
        QCOMPARE(titles(*list),
            QStringList({ "Bring in your people", "Try Quick Capture", "Morning reminders",
                "Messages history", "Connect an AI app" }));
        QCOMPARE(list->countText(), QStringLiteral("0 of 5"));
    }

    void everyStepWhereTheModelExists()
    {
        // A model that is off still exists, so its step appears, in first place, and the total
        // goes from 5 to 6. It is set before the list is built so that the first rows already
        // include it.
        LanguageModel::setShared(std::make_shared<FakeLanguageModel>(State::off));
        const auto list = makeList();
        QCOMPARE(list->rows().size(), 6);
        QCOMPARE(
            SetupStep::title(list->rows().first()->step()), QStringLiteral("Turn on the on-device model"));
        QCOMPARE(list->countText(), QStringLiteral("0 of 6"));
    }

    // Skipping takes the count from 0 to 1, and doing the same step afterwards leaves it at 1. The
    // row then reads done, not skipped: done wins. No refresh() is needed, as the list follows the
    // Onboarding.
    void doneAndSkippedCountOnce()
    {
        const auto list = makeList();
        m_onboarding->skip(Step::capture);
        QCOMPARE(list->countText(), QStringLiteral("1 of 5"));
        m_onboarding->markCaptureTried();
        QCOMPARE(list->countText(), QStringLiteral("1 of 5"));
        QCOMPARE(row(*list, Step::capture)->accessibleName(), QStringLiteral("Try Quick Capture, done"));
    }

    // With only a sample contact the people step stays open; one real contact beside the sample is
    // enough to finish it.
    void samplePeopleAloneAreNotYourPeople()
    {
        Contact sample;
        sample.firstName = QStringLiteral("Sam");
        sample.isSample = true;
        m_people = { sample };
        const auto list = makeList();
        // Only the ending is tested, so the check holds whatever else the label might say for an
        // open step.
        QVERIFY(!row(*list, Step::people)->accessibleName().endsWith(QStringLiteral(", done")));
        Contact own;
        own.firstName = QStringLiteral("Ada");
        m_people.append(own);
        list->refresh();
        QCOMPARE(row(*list, Step::people)->accessibleName(), QStringLiteral("Bring in your people, done"));
    }

    void aNewProgressShowsTheListOnce()
    {
        // The first snapshot arrives while the list is on screen: its rows change at once.
        const auto list = makeList();
        // A child of a hidden window is never visible, so the list has to be on screen for the
        // count below to mean anything.
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        Contact own;
        own.firstName = QStringLiteral("Ada");
        m_people = { own };
        list->refresh();
        // The new rows show on the next turn; the old ones wait there for their deletion.
        QCoreApplication::processEvents();
        int shown = 0;
        // Unlike rows(), this search also finds replaced rows that still wait for deletion. If
        // those stayed visible next to the new ones, five steps would give 10 instead of 5.
        for (const SetupRow *row : list->findChildren<SetupRow *>())
            shown += row->isVisible() ? 1 : 0;
        QCOMPARE(shown, list->rows().size());
    }

    // Each step counts as soon as its thing is done, by whatever route: a switch turned on in
    // Settings, quick capture opened, an AI app allowed, a real person brought in. Nobody calls the
    // list's refresh for the switches: the list hears of them itself.
    void aStepDoneAnyWayCounts_data()
    {
        // Steps travel through the table as int and are cast back with Step(step) in the test.
        QTest::addColumn<int>("step");
        // A text with a dot in it is a settings key to turn on. The others name a route: capture,
        // aiApp, and anything else falls to the last branch, which adds a person.
        QTest::addColumn<QString>("how");
        QTest::newRow("reminders turned on in Settings") << int(Step::reminders) << "nudge.goingCold";
        QTest::newRow("Messages turned on in Settings") << int(Step::messages) << "history.messages";
        QTest::newRow("quick capture opened") << int(Step::capture) << "capture";
        QTest::newRow("an AI app allowed") << int(Step::aiApp) << "aiApp";
        QTest::newRow("a real person imported") << int(Step::people) << "people";
    }
    void aStepDoneAnyWayCounts()
    {
        QFETCH(int, step);
        QFETCH(QString, how);
        bool allowed = false;
        Onboarding::Probes probes;
        // The probe captures the variable by reference, so its answer changes when the test flips
        // the variable later.
        probes.anyAIAppAllowed = [&allowed] { return allowed; };
        m_onboarding->setProbes(probes);
        const auto list = makeList();
        // A starting count of 0 makes the final 1 proof that this one route did the work.
        QCOMPARE(list->countText(), QStringLiteral("0 of 5"));
        const QString title = SetupStep::title(Step(step));
        QCOMPARE(row(*list, Step(step))->accessibleName().endsWith(QStringLiteral(", done")), false);

        if (how.contains(u'.')) {
            // Nothing else is called in this branch: writing the setting has to be enough for the
            // list to update.
            m_settings.setBool(how, true);
        } else if (how == QLatin1String("capture")) {
            m_onboarding->markCaptureTried();
        } else if (how == QLatin1String("aiApp")) {
            // Changing a local variable tells nobody, so the call below is what makes the
            // Onboarding and the list ask the probe again.
            allowed = true;
            // What the listener says when a decision is stored.
            m_onboarding->noteProgressMayHaveChanged();
        } else {
            Contact own;
            own.firstName = QStringLiteral("Ada");
            m_people.append(own);
            // What the sidebar does on a new network.
            list->refresh();
        }
        // Exactly one more step counts, so a route that also ticked a second step would fail here.
        QCOMPARE(list->countText(), QStringLiteral("1 of 5"));
        QCOMPARE(row(*list, Step(step))->accessibleName(), QStringLiteral("%1, done").arg(title));
    }

    // The switch alone does not finish the step: while notifications are blocked the name carries
    // no ", done".
    void remindersNeedNotificationsAllowed()
    {
        m_settings.setBool(QStringLiteral("nudge.goingCold"), true);
        // The first probe answers whether notifications are blocked; the other two are left empty.
        m_onboarding->setProbes({ [] { return true; }, {}, {} });
        const auto list = makeList();
        QCOMPARE(row(*list, Step::reminders)->accessibleName(), QStringLiteral("Morning reminders"));
    }

    // On, but no notification service answers: the card says so instead of offering "Turn On"
    // again, checks again, and can be set aside.
    void remindersWithNoNotificationService()
    {
        m_settings.setBool(QStringLiteral("nudge.goingCold"), true);
        bool blocked = true;
        m_onboarding->setProbes({ [&blocked] { return blocked; }, {}, {} });
        SetupActions actions;
        int asked = 0;
        // Plays the app's part: the service starts to answer, and finished() is called inside the
        // click, so the checks after the click can run without waiting.
        connect(&actions, &SetupActions::remindersRequested, this, [&](std::function<void()> finished) {
            ++asked;
            blocked = false;
            finished();
        });
        // The switch is on while the probe says blocked, the one combination here that gives
        // "Check Again".
        SetupStep card(Step::reminders, false, State::unsupported, *m_onboarding, &actions);
        QCOMPARE(buttonTexts(card), (QStringList { "Check Again", "Skip" }));
        QStringList texts;
        for (const QLabel *label : card.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.join(u' ').contains(QStringLiteral("this desktop has no notification service")),
            qPrintable(texts.join(u' ')));
        card.findChild<QPushButton *>(QStringLiteral("setupAction"))->click();
        QCOMPARE(asked, 1);
        // The handler cleared the block and the switch is still on, so the progress worked out
        // afresh has reminders done.
        QVERIFY(m_onboarding->checkProgress({}).reminders);

        // Off, the card offers to turn them on as before.
        m_settings.setBool(QStringLiteral("nudge.goingCold"), false);
        // Blocked again, so the switch is the only difference from the first card: when it is off,
        // the block does not change the button.
        blocked = true;
        SetupStep off(Step::reminders, false, State::unsupported, *m_onboarding, &actions);
        QCOMPARE(buttonTexts(off), (QStringList { "Turn On", "Skip" }));
    }

    // The accessible name shows one state at a time, while the tooltip depends on the step alone.
    // That is why a finished optional step drops "optional" from its name but keeps it in its
    // tooltip.
    void rowTexts_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("untouched optional")
            << int(Step::aiApp) << false << false << int(State::unsupported) << "Connect an AI app, optional"
            << "Connect an AI app (optional)";
        QTest::newRow("skipped") << int(Step::people) << false << true << int(State::unsupported)
                                 << "Bring in your people, skipped"
                                 << "Bring in your people";
        QTest::newRow("done optional")
            << int(Step::messages) << true << false << int(State::unsupported) << "Messages history, done"
            << "Messages history (optional)";
        // Skipped is true here as well, yet the name says getting ready: that state wins over
        // skipped.
        QTest::newRow("model getting ready")
            << int(Step::onDeviceModel) << false << true << int(State::gettingReady)
            << "Turn on the on-device model, getting ready"
            << "Turn on the on-device model";
    }
    void rowTexts()
    {
        QFETCH(int, step);
        QFETCH(bool, done);
        QFETCH(bool, skipped);
        QFETCH(int, state);
        QFETCH(QString, accessible);
        QFETCH(QString, tooltip);
        QCOMPARE(SetupRow::accessibleLabel(Step(step), done, skipped, State(state)), accessible);
        QCOMPARE(SetupRow::toolTipText(Step(step)), tooltip);
    }

    // The detail is the small text beside a title. For capture it is the shortcut, but only while
    // the step is open and a shortcut is set; both other cases give an empty text.
    void details()
    {
        const QKeySequence shortcut(Qt::META | Qt::ALT | Qt::Key_E);
        QCOMPARE(
            SetupRow::detail(Step::capture, false, State::unsupported, shortcut), shortcutText(shortcut));
        QCOMPARE(SetupRow::detail(Step::capture, false, State::unsupported, QKeySequence()), QString());
        QCOMPARE(SetupRow::detail(Step::capture, true, State::unsupported, shortcut), QString());
        // The shortcut is passed for each step but matters to capture alone; Messages answers with
        // its own word.
        QCOMPARE(SetupRow::detail(Step::messages, false, State::unsupported, shortcut),
            QStringLiteral("optional"));
        QCOMPARE(SetupRow::detail(Step::onDeviceModel, false, State::gettingReady, shortcut),
            QStringLiteral("getting ready"));
        QCOMPARE(SetupRow::detail(Step::reminders, false, State::unsupported, shortcut), QString());
    }

    void narrowRowsShowOnlyTheTitle()
    {
        const auto list = makeList();
        SetupRow *messages = row(*list, Step::messages);
        list->resize(400, list->sizeHint().height());
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // Checked while wide, so that the later absence is known to come from the width.
        QVERIFY(messages->showsDetail());
        // The row's own minimum width is the tightest size it asks for, and the detail has to give
        // way there.
        list->resize(messages->minimumSizeHint().width(), list->height());
        // The new width may reach the row only when events are handled, so this waits instead of
        // checking once.
        QTRY_VERIFY(!messages->showsDetail());
        // Widening again shows that the detail comes back and is not dropped for good.
        list->resize(400, list->height());
        QTRY_VERIFY(messages->showsDetail());
    }

    // Narrower than a step's name, the row shortens the name with an ellipsis instead of cutting it
    // ("Connect an AI apr"), and never grows past the list.
    void aNarrowRowShortensItsTitle_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("100%") << 1.0;
        QTest::newRow("150%") << 1.5;
    }
    void aNarrowRowShortensItsTitle()
    {
        QFETCH(double, scale);
        // The scale is shared by the whole process, so it is set before the list is built and put
        // back to 1.0 at the end for the tests that follow.
        TextSize::shared().setScale(scale);
        const auto list = makeList();
        list->resize(400, list->sizeHint().height());
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // The width grows with the text, to 110 at 100% and 165 at 150%, so titles are about
        // equally cramped at both scales.
        const int narrow = int(std::lround(110 * scale));
        list->resize(narrow, list->height());
        for (SetupRow *step : list->rows()) {
            QTRY_VERIFY(step->width() <= narrow);
            // The title is the first label in a row. value(0) gives nullptr for an empty list,
            // which the next check turns into a plain failure.
            const QLabel *title = step->findChildren<QLabel *>().value(0);
            QVERIFY(title);
            QVERIFY(!step->showsDetail());
            // Measures the label's current text in its own font. The shortened text is what text()
            // returns, so a title cut off at the edge would measure wider than its label.
            QVERIFY2(QFontMetrics(title->font()).horizontalAdvance(title->text()) <= title->width(),
                qPrintable(title->text()));
        }
        // The last row is "Connect an AI app", which has to be shortened at both scales.
        const QLabel *longTitle = list->rows().last()->findChildren<QLabel *>().value(0);
        QVERIFY(longTitle->text().endsWith(QChar(0x2026)));
        list->resize(400, list->height());
        // The macro evaluates the whole expression on each try, so the label's text is read anew
        // until the full title is back.
        QTRY_VERIFY(!list->rows().last()->findChildren<QLabel *>().value(0)->text().endsWith(QChar(0x2026)));
        TextSize::shared().setScale(1.0);
    }

    // Hiding must change the answer of showsList() and also write it to the memory, under
    // setup.showsList.
    void hideButton()
    {
        const auto list = makeList();
        auto *hide = list->findChild<QPushButton *>(QStringLiteral("setupHide"));
        QVERIFY(hide);
        QCOMPARE(hide->accessibleName(), QStringLiteral("Hide the setup list"));
        QCOMPARE(hide->toolTip(), QStringLiteral("Hide the setup list (Help → Get Set Up brings it back)"));
        hide->click();
        QVERIFY(!m_onboarding->showsList());
        QCOMPARE(m_onboarding->memory().boolValue(QStringLiteral("setup.showsList")), false);
    }

    void shownWhileAStepIsOpen()
    {
        // A default Progress has no step done, so at first every step is open.
        Onboarding::Progress progress;
        QVERIFY(SetupList::shouldShow(*m_onboarding, progress));
        for (const Step step : Onboarding::steps(State::unsupported))
            m_onboarding->skip(step);
        QVERIFY(!SetupList::shouldShow(*m_onboarding, progress));
        // The list goes away because no step is left open, not because someone hid it: the stored
        // choice is still to show it.
        QVERIFY(m_onboarding->showsList());
    }

    // An open step has Skip as its last button, and a done one has a single button without Skip.
    // While the model is getting ready there is nothing to press but Skip.
    void cards_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("model getting ready")
            << int(Step::onDeviceModel) << false << int(State::gettingReady) << QStringList { "Skip" };
        QTest::newRow("people") << int(Step::people) << false << int(State::unsupported)
                                << QStringList { "Import…", "Skip" };
        QTest::newRow("people done") << int(Step::people) << true << int(State::unsupported)
                                     << QStringList { "Import More…" };
        QTest::newRow("capture") << int(Step::capture) << false << int(State::unsupported)
                                 << QStringList { "Show Me", "Skip" };
        QTest::newRow("reminders done")
            << int(Step::reminders) << true << int(State::unsupported) << QStringList { "Open Settings…" };
        QTest::newRow("messages") << int(Step::messages) << false << int(State::unsupported)
                                  << QStringList { "Turn On…", "Skip" };
        QTest::newRow("ai app") << int(Step::aiApp) << false << int(State::unsupported)
                                << QStringList { "Choose an App…", "Skip" };
        QTest::newRow("ai app done") << int(Step::aiApp) << true << int(State::unsupported)
                                     << QStringList { "Open AI Apps…" };
    }
    void cards()
    {
        QFETCH(int, step);
        QFETCH(bool, done);
        QFETCH(int, state);
        QFETCH(QStringList, buttons);
        // No actions object is needed, because the buttons are read and not clicked.
        SetupStep card(Step(step), done, State(state), *m_onboarding, nullptr);
        QCOMPARE(buttonTexts(card), buttons);
        // Cards of done steps have no Skip button, so the tooltip is checked only where there is
        // one.
        if (const auto *skip = card.findChild<QPushButton *>(QStringLiteral("setupSkip")))
            QCOMPARE(skip->toolTip(),
                QStringLiteral("Take it off the list. You can do it any time from Settings."));
    }

    // Without a shortcut the text speaks of "the Quick Capture shortcut"; with one it gives the
    // keys, and the logo key reads Super.
    void captureExplanationNamesTheShortcut()
    {
        const QString off = SetupStep::explanation(Step::capture, false, State::unsupported, QKeySequence());
        QVERIFY(off.startsWith(
            QStringLiteral("Reading something good in Firefox or Chrome? Press the Quick Capture "
                           "shortcut: a small window opens")));
        const QKeySequence shortcut(Qt::META | Qt::ALT | Qt::Key_E);
        const QString on = SetupStep::explanation(Step::capture, false, State::unsupported, shortcut);
        QVERIFY(on.contains(QStringLiteral("Press ") + shortcutText(shortcut) + QLatin1Char(':')));
        QVERIFY(on.contains(QLatin1String("Super+")));
    }

    // The steps say what is true on this computer: no other system's apps, no permission Linux
    // doesn't ask for.
    void explanationsSayWhatIsTrueHere_data()
    {
        QTest::addColumn<int>("step");
        // The rows come from allSteps(), so a step added there is checked without a change here.
        for (const Step step : Onboarding::allSteps())
            QTest::newRow(qPrintable(Onboarding::storedValue(step))) << int(step);
    }
    void explanationsSayWhatIsTrueHere()
    {
        QFETCH(int, step);
        // Joins the text of the open step, with the model off and a shortcut set, to that of the
        // done step, with the model on and no shortcut. One search then covers both.
        const QString text = SetupStep::explanation(
                                 Step(step), false, State::off, QKeySequence(Qt::META | Qt::ALT | Qt::Key_E))
            + SetupStep::explanation(Step(step), true, State::on, QKeySequence());
        // "Meta+" is Qt's own name for the logo key, which the app's texts write as Super.
        for (const QString &word : { QStringLiteral("Safari"), QStringLiteral("Full Disk Access"),
                 QStringLiteral("control that browser"), QStringLiteral("asks whether to allow"),
                 QStringLiteral("Mac"), QStringLiteral("System Settings"), QStringLiteral("Meta+") })
            QVERIFY2(!text.contains(word), qPrintable(word + QStringLiteral(" in: ") + text));
    }

    // Skip works without an actions object: it goes straight to the Onboarding, which stores the
    // step by name, and the card asks once to be closed.
    void skipTakesTheStepOffAndCloses()
    {
        int closes = 0;
        SetupStep card(Step::messages, false, State::unsupported, *m_onboarding, nullptr);
        connect(&card, &SetupStep::closeRequested, this, [&] { ++closes; });
        card.findChild<QPushButton *>(QStringLiteral("setupSkip"))->click();
        QVERIFY(m_onboarding->skipped().contains(Step::messages));
        QCOMPARE(m_onboarding->memory().stringArray(QStringLiteral("setup.skipped")),
            std::optional<QStringList>(QStringList { "messages" }));
        QCOMPARE(closes, 1);
    }

    void actionsCloseAtOnceAndRefreshWhenDone()
    {
        // Keeps the callback instead of calling it, so the test decides when the answer to the
        // reminders request arrives.
        std::function<void()> finishReminders;
        QList<SetupActions::SettingsTab> tabs;
        SetupActions actions;
        connect(&actions, &SetupActions::remindersRequested, this,
            [&](std::function<void()> finished) { finishReminders = finished; });
        connect(&actions, &SetupActions::settingsRequested, this,
            [&](SetupActions::SettingsTab tab) { tabs << tab; });
        int closes = 0;

        SetupStep reminders(Step::reminders, false, State::unsupported, *m_onboarding, &actions);
        connect(&reminders, &SetupStep::closeRequested, this, [&] { ++closes; });
        reminders.findChild<QPushButton *>(QStringLiteral("setupAction"))->click();
        QCOMPARE(closes, 1); // before the permission answer
        // Read after the click and before the answer, so the difference of 1 below belongs to the
        // answer alone.
        const qint64 version = m_onboarding->version();
        finishReminders();
        QCOMPARE(m_onboarding->version(), version + 1);

        // The AI Apps card opens Settings on its tab whether or not an app was allowed.
        for (const bool done : { false, true }) {
            SetupStep aiApp(Step::aiApp, done, State::unsupported, *m_onboarding, &actions);
            connect(&aiApp, &SetupStep::closeRequested, this, [&] { ++closes; });
            aiApp.findChild<QPushButton *>(QStringLiteral("setupAction"))->click();
        }
        QCOMPARE(tabs,
            QList<SetupActions::SettingsTab>(
                { SetupActions::SettingsTab::aiApps, SetupActions::SettingsTab::aiApps }));
        // One close from the reminders card and one from each of the two AI app cards.
        QCOMPARE(closes, 3);
    }

    // The first click opens the card at once; the second closes it, which is given time to happen.
    void clickingARowOpensItsCard()
    {
        const auto list = makeList();
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        SetupRow *people = row(*list, Step::people);
        QTest::mouseClick(people, Qt::LeftButton);
        QVERIFY(people->isOpen());
        QTest::mouseClick(people, Qt::LeftButton);
        QTRY_VERIFY(!people->isOpen());
    }

    // "Turn On…" for Messages changes what the rows show before the card closes: the list rebuilds
    // its rows while the card is still open, and the row goes with its card.
    void aStepTurnedOnFromItsCardRebuildsTheRows()
    {
        const auto list = makeList();
        connect(
            list->actions(), &SetupActions::messagesRequested, this, [this](std::function<void()> finished) {
                // Runs inside the button's click, so the rows are rebuilt while the card that
                // holds the button is still open.
                m_settings.setBool(QStringLiteral("history.messages"), true);
                m_onboarding->noteProgressMayHaveChanged();
                finished();
            });
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // A QPointer turns null when its object is deleted, which is how the test sees the old row
        // go.
        QPointer<SetupRow> messages = row(*list, Step::messages);
        messages->setOpen(true);
        QVERIFY(messages->isOpen());
        auto *turnOn = messages->findChild<QPushButton *>(QStringLiteral("setupAction"));
        QVERIFY(turnOn);
        QCOMPARE(turnOn->text(), QStringLiteral("Turn On…"));
        // The top-level window around the button, watched separately from the row to show that
        // both are deleted.
        QPointer<QWidget> card = turnOn->window();
        turnOn->click();
        // The deletion may come after the click has returned, so both checks wait for it.
        QTRY_VERIFY(!messages);
        QTRY_VERIFY(!card);
        // The old row is gone by now; this is the new one for the same step, and it starts closed.
        QCOMPARE(row(*list, Step::messages)->accessibleName(), QStringLiteral("Messages history, done"));
        QVERIFY(!row(*list, Step::messages)->isOpen());

        // A row deleted with its card open takes the card with it.
        SetupRow *people = row(*list, Step::people);
        people->setOpen(true);
        QVERIFY(people->findChild<SetupStep *>());
        QPointer<QWidget> peopleCard = people->findChild<SetupStep *>()->window();
        // The card has a window of its own, so deleting the row has to take that window along as
        // well.
        QVERIFY(peopleCard != list.get());
        delete people;
        // No waiting here: the card must be gone as soon as the delete returns.
        QVERIFY(!peopleCard);
    }
};

VELKA_TEST_WIDGETS_MAIN(TestSetupList)
} // namespace tst_setuplist
#include "tst_setuplist.moc"
