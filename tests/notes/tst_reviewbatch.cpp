/*
 * Checks the logic between stored suggestions and an applied review, on values built by hand and
 * without a store. Pending rows are grouped into batches, a draft holds the choices made for a
 * row, and the drafts decide which updates are applied, which ids are left out and whom the notice
 * names. The rest covers what is shown around pasted notes: the headline of people found, the
 * title and date taken from the first line, and the progress label. Many tests are tables, where a
 * _data function supplies the rows for the test of the same name.
 */
#include "notes/notesintake.h"
#include "notes/notesoffer.h"
#include "notes/reviewapply.h"
#include "notes/reviewbatch.h"
#include "notes/reviewdraft.h"
#include "store/listphrase.h"
#include "support/testmain.h"
#include "ui/shortcuttext.h"

#include <QtTest>

namespace tst_reviewbatch {

namespace {

// The contact defaults to 1, a known person; pass std::nullopt for a suggestion about someone new.
Suggestion row(qint64 id, const QString &batch, const QString &about = {}, std::optional<qint64> contact = 1)
{
    Suggestion s;
    s.id = id;
    s.batch = batch;
    s.about = about;
    s.contactId = contact;
    return s;
}

Contact person(qint64 id, const QString &first)
{
    Contact c;
    c.id = id;
    c.firstName = first;
    return c;
}

} // namespace

// The tests share no state, so a case can be added or changed without regard to their order.
class TestReviewBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pendingGroupsByFirstAppearance()
    {
        // B appears twice with A in between. The batches come out as B, A, C, by first appearance
        // and not by name, and B takes its title from row 1, so "Something else" on row 3 is
        // ignored.
        const QList<ReviewBatch> batches = ReviewBatch::pending(
            { row(1, "B", "Weekly sync"), row(2, "A"), row(3, "B", "Something else"), row(4, "C") });
        QCOMPARE(batches.size(), 3);
        QCOMPARE(batches.at(0).id, QStringLiteral("B"));
        QCOMPARE(batches.at(0).about, QStringLiteral("Weekly sync"));
        QCOMPARE(batches.at(0).suggestions.size(), 2);
        QCOMPARE(batches.at(0).suggestions.at(1).id, 3);
        QCOMPARE(batches.at(1).id, QStringLiteral("A"));
        QCOMPARE(batches.at(2).id, QStringLiteral("C"));
        QVERIFY(ReviewBatch::pending({}).isEmpty());
    }

    void headings_data()
    {
        QTest::addColumn<QString>("about");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // The title falls back from what the notes are about to their source and then to "Your
        // notes". The subtitle starts with the source or "Your notes" and ends with a name or a
        // count.
        QTest::newRow("about, one new") << "Standup"
                                        << "" << 1 << false << "Standup"
                                        << "Your notes · Lea";
        QTest::newRow("source, one known") << ""
                                           << "Claude" << 1 << true << "From Claude"
                                           << "From Claude · 1 person";
        QTest::newRow("neither, three") << ""
                                        << "" << 3 << true << "Your notes"
                                        << "Your notes · 3 people";
        QTest::newRow("empty batch") << ""
                                     << "" << 0 << true << "Your notes"
                                     << "Your notes · 0 people";
    }
    void headings()
    {
        QFETCH(QString, about);
        QFETCH(QString, source);
        QFETCH(int, rows);
        QFETCH(bool, known);
        ReviewBatch batch { QStringLiteral("X"), about, source, {} };
        for (int i = 0; i < rows; ++i) {
            // Rows get the first name Lea whether known or not, yet the subtitle names her only
            // when the single row has no contact. With contact 7 it says "1 person".
            Suggestion s = row(i + 1, "X", about, known ? std::optional<qint64>(7) : std::nullopt);
            s.firstName = QStringLiteral("Lea");
            batch.suggestions.append(s);
        }
        QTEST(batch.title(), "title");
        QTEST(batch.subtitle(), "subtitle");
    }

    void spokenList_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("joined");
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("one") << QStringList { "Ana" } << "Ana";
        QTest::newRow("two") << QStringList { "Ana", "Ben" } << "Ana and Ben";
        // A count such as "2 more" is passed in as an ordinary last item; the comma before "and"
        // appears in longer lists but not between two items.
        QTest::newRow("four") << QStringList { "Ana", "Ben", "Cleo", "2 more" }
                              << "Ana, Ben, Cleo, and 2 more";
    }
    void spokenList()
    {
        QFETCH(QStringList, items);
        QTEST(listPhrase(items), "joined");
    }

    void draftDefaultsAndEdits()
    {
        Suggestion s = row(5, "X", {}, std::nullopt);
        s.firstName = QStringLiteral("Lea");
        s.lastName = QStringLiteral("Stone");
        s.note = QStringLiteral("Met at the booth");
        s.company = QStringLiteral("Acme");
        s.addTags = { QStringLiteral("design"), QStringLiteral("design"), QStringLiteral("hiring") };
        // The defaults follow what the suggestion holds: company is ticked because there is one,
        // role is not because it is empty, and the repeated tag becomes one entry in the set.
        const ReviewDraft draft(s);
        QVERIFY(draft.included);
        QVERIFY(!draft.role);
        QVERIFY(draft.company);
        QCOMPARE(draft.tags, (QSet<QString> { QStringLiteral("design"), QStringLiteral("hiring") }));
        QVERIFY(!draft.person);
        // The suggestion's own tag list comes back with "design" still in it twice, so the set
        // works as a filter on that list and does not replace it.
        QCOMPARE(draft.applied(s).addTags, s.addTags);

        ReviewDraft edited = draft;
        edited.note = QString();
        edited.company = false;
        edited.tags.remove(QStringLiteral("design"));
        // Picking an existing contact empties the suggested names in the update, so they cannot
        // rename contact 42. The suggestion's id stays, which ties the update to its row.
        edited.person = std::optional<qint64>(42);
        const Suggestion update = edited.applied(s);
        QVERIFY(update.note.isEmpty());
        QVERIFY(update.company.isEmpty());
        QCOMPARE(update.addTags, QStringList { QStringLiteral("hiring") });
        QCOMPARE(update.contactId, 42);
        QVERIFY(update.firstName.isEmpty() && update.lastName.isEmpty());
        QCOMPARE(update.id, s.id);

        // Back to someone new: the names stay.
        edited.person = std::optional<qint64>();
        // The names can return because applied works from the suggestion passed in, which the
        // earlier call left unchanged.
        QCOMPARE(edited.applied(s).firstName, QStringLiteral("Lea"));
        QVERIFY(!edited.applied(s).contactId);
        // Still different after the person is reset, because the note, company and tag edits
        // remain.
        QVERIFY(edited != draft);
        QVERIFY(ReviewDraft(s) == draft);
    }

    void chosenUpdatesAndLeftOut()
    {
        const ReviewBatch batch { "X", {}, {}, { row(1, "X"), row(2, "X"), row(3, "X") } };
        // A row without a draft counts as included, so an empty map chooses all 3 rows.
        ReviewApply::Drafts drafts;
        QCOMPARE(ReviewApply::applyTitle(ReviewApply::chosen(batch, drafts).size()),
            QStringLiteral("Apply 3 Updates"));
        ReviewDraft out(batch.suggestions.at(1));
        out.included = false;
        // Drafts are keyed by suggestion id, not by position: the row at index 1 has id 2. With it
        // excluded, 3 - 1 = 2 rows are chosen and id 2 is reported as left out.
        drafts.insert(2, out);
        QCOMPARE(ReviewApply::chosen(batch, drafts).size(), 2);
        QCOMPARE(ReviewApply::updates(batch, drafts).size(), 2);
        QCOMPARE(ReviewApply::leftOutIds(batch, drafts), QList<qint64> { 2 });
        QCOMPARE(ReviewApply::applyTitle(1), QStringLiteral("Apply 1 Update"));
        // With nothing chosen the title drops the number instead of saying 0.
        QCOMPARE(ReviewApply::applyTitle(0), QStringLiteral("Apply"));
    }

    // The notice after Apply names only the people who were updated and are still there.
    void updatedNamesLeaveOutTheGone()
    {
        // Contact 10 exists in the network below and 11 does not, so "gone" is dropped.
        // Suggestions without a contact are named from their own first name, and one of only
        // spaces is dropped too.
        Suggestion ana = row(1, "X", {}, 10);
        Suggestion gone = row(2, "X", {}, 11);
        Suggestion lea = row(3, "X", {}, std::nullopt);
        lea.firstName = QStringLiteral("Lea");
        Suggestion nameless = row(4, "X", {}, std::nullopt);
        nameless.firstName = QStringLiteral("  ");
        // Points at Ana, who exists, but is missing from applied.suggestions, so it must add no
        // name.
        Suggestion notApplied = row(5, "X", {}, 10);
        SuggestionWrites::Applied applied;
        applied.suggestions = { ana, gone, lea, nameless };
        Network network;
        network.contacts = { person(10, QStringLiteral("Ana")) };
        QCOMPARE(ReviewApply::updatedNames({ ana, gone, lea, nameless, notApplied }, applied, network),
            (QStringList { QStringLiteral("Ana"), QStringLiteral("Lea") }));
        // The shortcut is built at run time because its text differs between platforms.
        QCOMPARE(ReviewApply::appliedNotice({ QStringLiteral("Ana"), QStringLiteral("Lea") }),
            QStringLiteral("Updated Ana and Lea. ") + shortcutText(QKeySequence::Undo)
                + QStringLiteral(" undoes."));
    }

    void headlines_data()
    {
        QTest::addColumn<int>("known");
        QTest::addColumn<int>("fresh");
        QTest::addColumn<QString>("headline");
        QTest::newRow("three known") << 3 << 0 << "Looks like notes about Ana, Ben, and Cleo";
        QTest::newRow("two known, one new") << 2 << 1 << "Looks like notes about Ana, Ben, and 1 new person";
        QTest::newRow("three new") << 0 << 3 << "Looks like notes about 3 new people";
        // At most four names are spelled out here: 6 known people give four names and 6 - 4 = 2
        // more, and new people are counted separately at the end.
        QTest::newRow("six known, two new")
            << 6 << 2 << "Looks like notes about Ana, Ben, Cleo, Dev, 2 more, and 2 new people";
        QTest::newRow("one known") << 1 << 0 << "Looks like notes about Ana";
    }
    void headlines()
    {
        QFETCH(int, known);
        QFETCH(int, fresh);
        // The known column indexes this list, so a data row may not ask for more than 6.
        const QStringList names { "Ana", "Ben", "Cleo", "Dev", "Eve", "Fay" };
        Network network;
        QList<MeetingNotes::Person> people;
        for (int i = 0; i < known; ++i) {
            // The contact and the person found share the id i + 1, which links them; new people
            // carry no id and have no contact in the network.
            network.contacts.append(person(i + 1, names.at(i)));
            people.append({ i + 1, names.at(i), {} });
        }
        for (int i = 0; i < fresh; ++i)
            people.append({ std::nullopt, QStringLiteral("New %1").arg(i), {} });
        QTEST(NotesOffer::headline(people, network), "headline");
    }

    void pastedNotesAbout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("about");
        // Only the first line makes the title. Heading marks are stripped and the text is cut at a
        // full stop, while commas and colons stay.
        QTest::newRow("early comma kept") << "## Standup, Tuesday: roadmap\nmore"
                                          << "Standup, Tuesday: roadmap";
        QTest::newRow("cut at the full stop") << "Weekly sync with the design team. Next steps below"
                                              << "Weekly sync with the design team";
        // A line that is too long to be a title, by words as here or by characters as in the next
        // row, gives the fixed wording instead of a shortened line.
        QTest::newRow("nine words") << "one two three four five six seven eight nine"
                                    << "Notes you pasted";
        QTest::newRow("long line") << QString(61, QLatin1Char('a')) << "Notes you pasted";
        // Nothing is left once the dashes are stripped, and the result is empty; the search does
        // not move on to the second line.
        QTest::newRow("only dashes") << "-----\nAna is hiring"
                                     << "";
        // Empty lines at the start are skipped, but a line of spaces, as in the next row, counts
        // as the first line and gives an empty title.
        QTest::newRow("leading empty lines") << "\n\n\nKickoff\nAna"
                                             << "Kickoff";
        QTest::newRow("blank first line") << "   \nKickoff"
                                          << "";
    }
    void pastedNotesAbout()
    {
        QFETCH(QString, text);
        QTEST(NotesOffer::pastedNotesAbout(text), "about");
    }

    // Notes headed "Coffee with Ana on Tuesday" are dated that Tuesday, not the day they are pasted.
    void pastedNotesDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Pasted on Thursday 12 March 2026.
        QTest::newRow("no day") << "Coffee with Ana\nShe is hiring" << QDate(2026, 3, 12);
        // A weekday means its latest occurrence up to the day of pasting: from Thursday the 12th,
        // Tuesday is 2 days back on the 10th and Friday is 6 days back on the 6th.
        QTest::newRow("on Tuesday") << "Coffee with Ana on Tuesday\nShe is hiring" << QDate(2026, 3, 10);
        QTest::newRow("yesterday") << "Yesterday's standup" << QDate(2026, 3, 11);
        QTest::newRow("the same weekday is today") << "Thursday sync" << QDate(2026, 3, 12);
        QTest::newRow("Friday is last week's") << "Drinks on Friday" << QDate(2026, 3, 6);
        // A day in the future cannot be when the notes were taken, so the date stays at the day of
        // pasting.
        QTest::newRow("a day still to come") << "Prep for next Tuesday" << QDate(2026, 3, 12);
        QTest::newRow("only the first line") << "Kickoff\nSee you on Monday" << QDate(2026, 3, 12);
        // "Sundays" contains a weekday but is not one as a whole word, so it is ignored.
        QTest::newRow("part of a word") << "Sundays are for planning" << QDate(2026, 3, 12);
    }
    void pastedNotesDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // A fixed moment is passed in, so the expected dates do not depend on the day the test
        // runs.
        const QDateTime now(QDate(2026, 3, 12), QTime(15, 30), Qt::LocalTime);
        const QDateTime dated = NotesOffer::pastedNotesDate(text, now);
        QCOMPARE(dated.toLocalTime().date(), date);
        // When no earlier day is found the moment comes back whole, 15:30 included. For an earlier
        // day only the date is checked.
        if (date == now.date())
            QCOMPARE(dated, now);
    }

    void intakeLabel()
    {
        // Progress holds the number finished, and the label shows the one under way: 0 of 3 reads
        // as 1 of 3. At 3 of 3 it stops at the total, and with a total of 0 the numbers are left
        // out.
        QCOMPARE(NotesIntake::label({ 0, 0 }), QStringLiteral("Reading"));
        QCOMPARE(NotesIntake::label({ 0, 3 }), QStringLiteral("Reading 1 of 3"));
        QCOMPARE(NotesIntake::label({ 3, 3 }), QStringLiteral("Reading 3 of 3"));
        NotesIntake intake;
        QSignalSpy changed(&intake, &NotesIntake::readingChanged);
        intake.setReading(NotesIntake::Progress { 0, 0 });
        intake.setReading(NotesIntake::Progress { 0, 0 });
        intake.setReading(std::nullopt);
        // Three calls but two signals: setting the same progress again is silent, while the first
        // value and the clearing are each announced.
        QCOMPARE(changed.size(), 2);
    }
};

VELKA_TEST_GUI_MAIN(TestReviewBatch)
} // namespace tst_reviewbatch
#include "tst_reviewbatch.moc"
