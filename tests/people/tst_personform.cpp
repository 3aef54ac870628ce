/*
 * Checks the rules behind a form that edits a contact, and a notice that clears itself after a set
 * time. The PersonForm functions are called without a form object: a test builds a Contact, with
 * named or withCircles where that is shorter, passes it in and compares the answer. Slots that
 * fetch columns get their rows from the slot of the same name ending in _data, which Qt Test calls
 * first. The notice tests replace the real timer with ManualTimer, whose clock moves only in
 * advance, so they need neither real waiting nor the event loop.
 */
#include "people/passingnotice.h"
#include "people/personform.h"
#include "support/testmain.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <map>

namespace tst_personform {

namespace {

Contact named(const QString &first, const QString &last = QString())
{
    Contact contact;
    contact.firstName = first;
    contact.lastName = last;
    return contact;
}

// The first name is filler; knownCirclesInListOrder compares only what comes out of the circles.
Contact withCircles(const QStringList &circles)
{
    Contact contact;
    contact.firstName = QStringLiteral("P");
    contact.circles = circles;
    return contact;
}

// Runs the notices' timers by hand: each scheduled action waits in order with its due time.
struct ManualTimer
{
    struct Entry
    {
        // Repeats the map key, so advance still knows the time after it has erased the entry from
        // the map.
        qint64 due;
        // A QPointer turns null when its object is destroyed, which lets advance drop the action
        // of a context that is gone.
        QPointer<QObject> context;
        std::function<void()> action;
    };
    qint64 now = 0;
    // Sorted by due time. Entries due at the same moment stay in the order they were added, as a
    // multimap puts an equal key after those already there.
    std::multimap<qint64, Entry> waiting;

    // The returned function holds a pointer to this timer, so the timer must outlive the notice it
    // is given to. The tests declare the timer first, which makes it the last of the two to be
    // destroyed.
    PassingNotice::Later later()
    {
        return [this](std::chrono::milliseconds delay, QObject *context, std::function<void()> action) {
            waiting.emplace(now + delay.count(), Entry { now + delay.count(), context, std::move(action) });
        };
    }
    // Runs what falls due within the next ms milliseconds, the end included, in due order. An
    // action scheduled while this runs is also run if its time comes before the end.
    void advance(qint64 ms)
    {
        // Worked out before the loop, because now changes inside it.
        const qint64 until = now + ms;
        while (!waiting.empty() && waiting.begin()->first <= until) {
            // Taken out of the map before it runs: the action may schedule another one, which
            // changes the map.
            Entry entry = waiting.begin()->second;
            waiting.erase(waiting.begin());
            // The clock stands at the due time while the action runs, so a delay asked for by the
            // action counts from there and not from the end of the step.
            now = entry.due;
            if (entry.context)
                entry.action();
        }
        // Covers the stretch after the last action: with one entry due at 5000, advance(3000) from
        // 0 runs nothing and leaves the clock at 3000.
        now = until;
    }
};

} // namespace

class TestPersonForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsReadAndWriteTheirOwnText()
    {
        // Writing one field of an empty contact must leave exactly one field filled. Two fields
        // that shared the same storage would give a count of 2.
        for (PersonForm::Field field : PersonForm::allFields()) {
            Contact contact;
            PersonForm::setText(contact, field, QStringLiteral("x"));
            QCOMPARE(PersonForm::text(contact, field), QStringLiteral("x"));
            int filled = 0;
            for (PersonForm::Field other : PersonForm::allFields())
                filled += PersonForm::text(contact, other).isEmpty() ? 0 : 1;
            QCOMPARE(filled, 1);
        }
        QCOMPARE(PersonForm::prompt(PersonForm::Field::role), QStringLiteral("Role — designer, founder…"));
        // The accessible name of role stops before the examples in its prompt, while that of city
        // includes its examples.
        QCOMPARE(PersonForm::accessibleName(PersonForm::Field::role), QStringLiteral("Role"));
        QCOMPARE(PersonForm::accessibleName(PersonForm::Field::city),
            QStringLiteral("A city — Detroit, Austin, Berlin"));
        QCOMPARE(PersonForm::maximumWidth(PersonForm::Field::email), 320);
        QCOMPARE(PersonForm::maximumWidth(PersonForm::Field::event), 0);
    }

    // A name counts when either part holds something other than white space. The help text changes
    // with the answer: the shortcut when saving is possible, the reason when it is not.
    void saveNeedsAName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<QString>("help");
        const QString save = QStringLiteral("Save (Ctrl+S)");
        const QString missing = QStringLiteral("Add a first or last name to save");
        QTest::newRow("both empty") << QString() << QString() << false << missing;
        QTest::newRow("spaces and tabs")
            << QStringLiteral("  \t ") << QStringLiteral(" ") << false << missing;
        QTest::newRow("one letter first") << QStringLiteral("A") << QString() << true << save;
        QTest::newRow("one letter last") << QString() << QStringLiteral("b") << true << save;
        QTest::newRow("emoji") << QStringLiteral("🙂") << QString() << true << save;
        QTest::newRow("right to left") << QString() << QStringLiteral("שלום") << true << save;
        // U+0301 has no letter to sit on here, but it is not white space, so it counts as a name.
        QTest::newRow("combining mark alone") << QStringLiteral("\u0301") << QString() << true << save;
        QTest::newRow("very long") << QString(100000, u'x') << QString() << true << save;
    }

    void saveNeedsAName()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, canSave);
        QFETCH(QString, help);
        const Contact contact = named(first, last);
        QCOMPARE(PersonForm::canSave(contact), canSave);
        QCOMPARE(PersonForm::saveHelp(contact, QStringLiteral("Ctrl+S")), help);
    }

    void wordsOfTheButtonsAndDialogs()
    {
        QCOMPARE(PersonForm::saveTitle(true), QStringLiteral("Add Contact"));
        QCOMPARE(PersonForm::saveTitle(false), QStringLiteral("Save"));
        const Contact ada = named(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        QCOMPARE(PersonForm::discardTitle(ada, true), QStringLiteral("Discard this new contact?"));
        QCOMPARE(
            PersonForm::discardTitle(ada, false), QStringLiteral("Discard your changes to Ada Lovelace?"));
        // Both names are null here, so the title falls back to the words for a nameless contact.
        QCOMPARE(PersonForm::discardTitle(named(QString()), false),
            QStringLiteral("Discard your changes to (no name)?"));
        QCOMPARE(PersonForm::deleteTitle(ada), QStringLiteral("Delete Ada Lovelace?"));
    }

    // A fill happens on leaving a field. First and last name act as one group, so moving between
    // them fills nothing, and leaving the group for another field or for no field fills where they
    // met. Leaving the email fills the website.
    void focusChangeFills_data()
    {
        using F = PersonForm::Field;
        using Fill = PersonForm::Fill;
        // An optional without a value stands for focus being in none of the form's fields.
        QTest::addColumn<std::optional<F>>("before");
        QTest::addColumn<std::optional<F>>("after");
        QTest::addColumn<Fill>("fill");
        QTest::newRow("first to last") << std::optional(F::first) << std::optional(F::last) << Fill::none;
        QTest::newRow("last to first") << std::optional(F::last) << std::optional(F::first) << Fill::none;
        QTest::newRow("last to where")
            << std::optional(F::last) << std::optional(F::event) << Fill::metFromName;
        QTest::newRow("first to nothing")
            << std::optional(F::first) << std::optional<F>() << Fill::metFromName;
        QTest::newRow("email to phone")
            << std::optional(F::email) << std::optional(F::phone) << Fill::websiteFromEmail;
        QTest::newRow("email to nothing")
            << std::optional(F::email) << std::optional<F>() << Fill::websiteFromEmail;
        QTest::newRow("nothing to first") << std::optional<F>() << std::optional(F::first) << Fill::none;
        QTest::newRow("role to email") << std::optional(F::role) << std::optional(F::email) << Fill::none;
    }

    void focusChangeFills()
    {
        using F = PersonForm::Field;
        QFETCH(std::optional<F>, before);
        QFETCH(std::optional<F>, after);
        QFETCH(PersonForm::Fill, fill);
        QCOMPARE(PersonForm::fillOnFocusChange(before, after), fill);
    }

    void noticeAreaShowsTheFirstThatApplies()
    {
        using A = PersonForm::NoticeArea;
        // The arguments are the save error, the notice and the new person hint, in falling
        // priority. Each call turns off the strongest one left, so the next in line must show.
        QCOMPARE(PersonForm::noticeArea(true, true, true), A::saveError);
        QCOMPARE(PersonForm::noticeArea(false, true, true), A::notice);
        QCOMPARE(PersonForm::noticeArea(false, false, true), A::newPersonHint);
        QCOMPARE(PersonForm::noticeArea(false, false, false), A::nothing);
    }

    // The choices are the standard ones plus the contact's own cadence, put in at its sorted place
    // when it is not among them. So 45 lands between 30 and 60, 90 adds nothing, and -5 is kept
    // and comes first.
    void targetChoices_data()
    {
        QTest::addColumn<qint64>("cadence");
        QTest::addColumn<QList<qint64>>("choices");
        const QList<qint64> standard { 0, 30, 60, 90, 180, 365 };
        QTest::newRow("90") << qint64(90) << standard;
        QTest::newRow("0") << qint64(0) << standard;
        QTest::newRow("45") << qint64(45) << QList<qint64> { 0, 30, 45, 60, 90, 180, 365 };
        QTest::newRow("14") << qint64(14) << QList<qint64> { 0, 14, 30, 60, 90, 180, 365 };
        QTest::newRow("1000") << qint64(1000) << QList<qint64> { 0, 30, 60, 90, 180, 365, 1000 };
        QTest::newRow("negative") << qint64(-5) << QList<qint64> { -5, 0, 30, 60, 90, 180, 365 };
    }

    void targetChoices()
    {
        QFETCH(qint64, cadence);
        QFETCH(QList<qint64>, choices);
        QCOMPARE(PersonForm::targetChoices(cadence), choices);
    }

    void targetLabels()
    {
        QCOMPARE(PersonForm::targetLabel(0), QStringLiteral("No target"));
        QCOMPARE(PersonForm::targetLabel(45), QStringLiteral("Every 45 days"));
    }

    // Where they met is compared with the known circles without regard to case, outer spaces or
    // the kind and number of spaces inside. The whole name must match, so "Book Club 2" suggests
    // nothing, and the suggestion has the known circle's spelling.
    void circleSuggestionsFollowWhereTheyMet_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("suggested");
        const QStringList book { QStringLiteral("Book Club") };
        QTest::newRow("spaces and capitals") << QStringLiteral(" book   CLUB ") << book;
        QTest::newRow("line break inside") << QStringLiteral("Book\nClub") << book;
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("only spaces") << QStringLiteral("   ") << QStringList();
        QTest::newRow("other place") << QStringLiteral("Book Club 2") << QStringList();
    }

    void circleSuggestionsFollowWhereTheyMet()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, suggested);
        Contact contact = named(QStringLiteral("A"));
        contact.metEvent = where;
        const QStringList known { QStringLiteral("Family"), QStringLiteral("Book Club") };
        QCOMPARE(PersonForm::circleSuggestions(contact, known), suggested);
    }

    void knownCirclesInListOrder()
    {
        // Work comes first and is held twice, Family once: the expected order rules out both input
        // order and order by use, and a repeated circle is listed once.
        const QList<Contact> people { withCircles({ QStringLiteral("Work") }),
            withCircles({ QStringLiteral("Family"), QStringLiteral("Work") }), withCircles({}) };
        // By name, however many people hold each.
        QCOMPARE(PersonForm::knownCircles(people),
            (QStringList { QStringLiteral("Family"), QStringLiteral("Work") }));
    }

    void tagSuggestionsLeaveOutExactTags()
    {
        Contact contact = named(QStringLiteral("A"));
        contact.role = QStringLiteral("Founder and investor");
        const QStringList all = PersonForm::tagSuggestions(contact);
        QVERIFY(all.contains(QStringLiteral("founder")));
        QVERIFY(all.contains(QStringLiteral("investor")));
        // One tag equals its suggestion exactly, the other differs by a capital letter.
        contact.tags = { QStringLiteral("founder"), QStringLiteral("Investor") };
        const QStringList rest = PersonForm::tagSuggestions(contact);
        QVERIFY(!rest.contains(QStringLiteral("founder")));
        // Only an exact match is left out: a tag differing in case still is offered.
        QVERIFY(rest.contains(QStringLiteral("investor")));
    }

    void findThemOnShowsWhileALinkKindIsMissing()
    {
        Contact contact = named(QStringLiteral("Ada"));
        QVERIFY(PersonForm::showsFindThemOn(contact));
        // A name of spaces alone hides the offer, even with no links at all.
        QVERIFY(!PersonForm::showsFindThemOn(named(QStringLiteral("  "))));
        contact.links
            = { QStringLiteral("https://www.linkedin.com/in/ada"), QStringLiteral("https://x.com/ada") };
        // LinkedIn and X are there but a website is not, so the offer stays until ada.dev is
        // added.
        QVERIFY(PersonForm::showsFindThemOn(contact));
        contact.links.append(QStringLiteral("https://ada.dev"));
        QVERIFY(!PersonForm::showsFindThemOn(contact));
    }

    void noticesPassAfterTheirOwnLifetime()
    {
        ManualTimer timer;
        PassingNotice notice(std::chrono::seconds(5));
        notice.setLater(timer.later());
        QSignalSpy changed(&notice, &PassingNotice::changed);

        // Showing nothing while nothing is shown is no change, so the signal stays silent.
        notice.show(std::nullopt);
        QVERIFY(!notice.shown());
        QCOMPARE(changed.count(), 0);

        notice.show(QStringLiteral("first"));
        timer.advance(3000);
        // Shown at 3000, so this one is due at 8000, while the first one's timer still fires at
        // 5000.
        notice.show(QStringLiteral("second"));
        timer.advance(2000); // the first one's timer finds another sentence and leaves it
        QCOMPARE(notice.shown()->text, QStringLiteral("second"));
        // From 5000 to 7999, one millisecond short of the second one's end.
        timer.advance(2999);
        QVERIFY(notice.shown());
        timer.advance(1);
        QVERIFY(!notice.shown());
        // Two sentences shown and one cleared; the first one's timer at 5000 adds no signal.
        QCOMPARE(changed.count(), 3);
    }

    void theSameNoticeTwiceGoesWithTheFirstTimer()
    {
        ManualTimer timer;
        PassingNotice notice(std::chrono::seconds(4));
        notice.setLater(timer.later());
        notice.show(QStringLiteral("Already saved."));
        timer.advance(2000);
        // Shown again at 2000, but this does not extend it: the timer of the first call, due at
        // 4000, still takes the sentence away.
        notice.show(QStringLiteral("Already saved."));
        timer.advance(2000);
        QVERIFY(!notice.shown());
    }
};

VELKA_TEST_GUILESS_MAIN(TestPersonForm)
} // namespace tst_personform
#include "tst_personform.moc"
