/*
 * Drives the meeting notes sheet from pasted text to its outcome: either it finishes and hands a
 * batch of suggestions to Keep Warm, or it stays open with a warning. The tests build their own
 * fixture, so store, workspace and brief start fresh in each. Reading goes on after the call that
 * starts it, so a test first settles on a signal or a notice and only then compares the stored
 * suggestions with the brief.
 */
#include "notes/views/meetingnotessheet.h"
#include "support/testmain.h"

#include "../history/historytesting.h"
#include "notes/notesintake.h"
#include "people/views/inlinenotice.h"
#include "platform/clock.h"
#include "window/workspace.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tst_meetingnotessheet {

namespace {

// The sheet of a meeting that ended an hour ago, over a real store.
struct Sheet
{
    // Declared ahead of the sheet because members are destroyed in reverse order: the sheet, which
    // is given the store, the workspace and the intake, goes first while they still exist.
    HistoryFixture data;
    Workspace workspace;
    NotesIntake intake;
    MeetingBrief brief;
    std::unique_ptr<MeetingNotesSheet> sheet;

    explicit Sheet(const QStringList &attendees)
    {
        brief.meeting.id = QStringLiteral("m1");
        brief.meeting.title = QStringLiteral("Design review");
        brief.meeting.start = Clock::now().addSecs(-7200);
        brief.meeting.end = Clock::now().addSecs(-3600);
        // The brief carries the contact that add returned, so its id can later be compared with
        // the contactId of a stored suggestion.
        for (const QString &name : attendees) {
            MeetingBrief::Person person;
            person.contact = data.add(name, QStringLiteral("Doe"));
            brief.people.append(person);
        }
        sheet = std::make_unique<MeetingNotesSheet>(brief, data.store.get(), &workspace, intake);
        sheet->show();
    }
};

} // namespace

class TestMeetingNotesSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void explanationNamesTwoAndCountsTheRest()
    {
        Sheet s({ QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cy"), QStringLiteral("Dee"),
            QStringLiteral("Eve") });
        // Five attendees: the first two are named and the other 5 - 2 = 3 are only counted.
        QCOMPARE(s.sheet->explanationLabel()->text(),
            QStringLiteral(
                "Paste your notes or a transcript. Velka reads them on this computer and suggests an "
                "update for Ana, Ben, and 3 more and anyone else they mention."));
    }

    // Blank notes cannot be read; one visible character can.
    void blankNotesLeaveTheButtonOff()
    {
        Sheet s({ QStringLiteral("Ana") });
        QVERIFY(!s.sheet->updateButton()->isEnabled());
        s.sheet->notesField()->setPlainText(QStringLiteral("  \n\t \n"));
        QVERIFY(!s.sheet->updateButton()->isEnabled());
        s.sheet->notesField()->setPlainText(QStringLiteral("x"));
        QVERIFY(s.sheet->updateButton()->isEnabled());
    }

    // With one attendee, notes that never name them still update them, dated at the meeting's start;
    // the sheet closes and Keep Warm shows the batch, titled by the meeting.
    void readingClosesTheSheet()
    {
        Sheet s({ QStringLiteral("Ana") });
        QSignalSpy finished(s.sheet.get(), &MeetingNotesSheet::finished);
        s.sheet->notesField()->setPlainText(QStringLiteral("We went through the new onboarding flow."));
        QTest::mouseClick(s.sheet->updateButton(), Qt::LeftButton);
        // The click only starts the reading. The signal marks its end, so the store and workspace
        // are looked at after it.
        QVERIFY(HistoryFixture::settle([&] { return finished.count() == 1; }));
        const QList<Suggestion> rows = s.data.store->network()->suggestions;
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().contactId, s.brief.people.first().contact.id);
        QCOMPARE(rows.first().about, QStringLiteral("Design review"));
        QCOMPARE(rows.first().date, s.brief.meeting.start);
        // The batch id is made during the reading, so the expected selection has to be built from
        // the stored row.
        QCOMPARE(s.workspace.keepWarmSelection(), std::optional(KeepWarmItem::review(rows.first().batch)));
        QCOMPARE(s.workspace.destination(), std::optional(Destination::keepWarm()));
    }

    // With two attendees and nobody named, the sheet stays and says so; editing clears the notice.
    void nobodyFoundStays()
    {
        Sheet s({ QStringLiteral("Ana"), QStringLiteral("Ben") });
        QSignalSpy finished(s.sheet.get(), &MeetingNotesSheet::finished);
        // The text holds neither attendee's name, and with two of them there is no single person
        // to fall back on.
        s.sheet->notesField()->setPlainText(QStringLiteral("we went through the new onboarding flow"));
        s.sheet->updatePeople();
        QVERIFY(HistoryFixture::settle([&] { return !s.sheet->notice()->text().isEmpty(); }));
        QCOMPARE(s.sheet->notice()->text(),
            QStringLiteral(
                "Velka couldn’t tell who these are about. Name the people in them and try again."));
        QVERIFY(s.sheet->notice()->isWarning());
        // An unplaced reading must leave nothing behind: no finished signal and no rows.
        QCOMPARE(finished.count(), 0);
        QVERIFY(s.data.store->network()->suggestions.isEmpty());
        // The next check does not settle first, so the edit itself has to clear the notice.
        s.sheet->notesField()->appendPlainText(QStringLiteral("Ana"));
        QVERIFY(s.sheet->notice()->text().isEmpty());
    }
};

VELKA_TEST_WIDGETS_MAIN(TestMeetingNotesSheet)
} // namespace tst_meetingnotessheet
#include "tst_meetingnotessheet.moc"
