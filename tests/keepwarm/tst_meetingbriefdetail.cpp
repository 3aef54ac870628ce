/*
 * Takes the meeting brief page through the life of one meeting: still ahead, ended, and gone from
 * the board. The fixture keeps a hand-made brief and adds it to a newly read board on each show(),
 * so a test moves the clock or edits the brief, calls show() again and looks at how the page
 * followed. The checks read the widgets the page exposes, or the workspace its buttons write to.
 */
#include "keepwarm/views/meetingbriefdetail.h"
#include "support/testmain.h"

#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/personbrief.h"
#include "keepwarmpagetesting.h"
#include "people/views/detailnote.h"
#include "people/views/detailsection.h"
#include "ui/views/mononums.h"
#include "window/destination.h"
#include "window/sheetrequests.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tst_meetingbriefdetail {

namespace {

// Collects the texts of the DetailNote rows in row order. A row of another widget type makes the
// cast null and is skipped.
QStringList pointsOf(const PersonBrief *brief)
{
    QStringList points;
    for (QWidget *row : brief->points()->rows()) {
        if (auto *note = qobject_cast<DetailNote *>(row))
            points.append(note->text());
    }
    return points;
}

// The meeting's brief is put on the board by hand: which calendar events make one is the
// calendar reading's business.
struct Page
{
    KeepWarmPageFixture f;
    Contact ana;
    Contact ben;
    MeetingBrief brief;
    QPointer<MeetingBriefDetail> page;

    Page()
    {
        ana = f.addPerson(
            QStringLiteral("Ana"), 30, 12, QStringLiteral("ana@example.com"), QStringLiteral("Lind"));
        ben = f.addPerson(QStringLiteral("Ben"), 30, -3, QStringLiteral("ben@example.com"));
        // Today from noon to one in the zone the test runs in.
        brief.meeting.id = QStringLiteral("review@1");
        brief.meeting.title = QStringLiteral("Design review");
        brief.meeting.start = Clock::now();
        brief.meeting.end = Clock::now().addSecs(3600);
        MeetingBrief::Person first;
        first.contact = ana;
        // Ana has an overdue count and no last touch, Ben the reverse, so the two briefs cover the
        // pill shown and hidden and two wordings of the status line.
        first.overdueBy = 12;
        MeetingBrief::Person second;
        second.contact = ben;
        second.lastTouch = Clock::now().addDays(-1);
        brief.people = { first, second };
        page = new MeetingBriefDetail(KeepWarmItem::meeting(brief.meeting.id), f.context());
        page->resize(640, 800);
    }
    // The body runs before the members are destroyed, so the page goes while f, whose context it
    // was built with, still exists. If a parent has already deleted the page, the QPointer is null
    // and this does nothing.
    ~Page() { delete page; }

    KeepWarmBoard board()
    {
        KeepWarmBoard b = f.source.board();
        b.briefs.append(brief);
        return b;
    }

    // Returns false when the page's meeting is not on the board. This is not QWidget::show(): most
    // tests leave the page itself unshown, so its parts are checked with isHidden() or
    // isVisibleTo(), not isVisible().
    bool show() { return page->showBoard(board()); }
};

} // namespace

class TestMeetingBriefDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsItsModel();
    void switchesOnceTheMeetingHasEnded();
    void logNotesOpensTheTouchLogOfThePerson();
    void closesWhenTheMeetingLeavesTheBoard();
    void addNotesOnceTheMeetingHasEnded();
};

void TestMeetingBriefDetail::drawsItsModel()
{
    Page p;
    QVERIFY(p.show());
    QCOMPARE(p.page->titleLabel()->text(), QStringLiteral("Design review"));
    QCOMPARE(p.page->timeLine()->text(), p.page->model().timeLine);
    QVERIFY(p.page->timeLine()->text().startsWith(QStringLiteral("Today ")));
    QVERIFY(!p.page->timeLine()->text().endsWith(QStringLiteral(" · ended")));

    const QList<PersonBrief *> briefs = p.page->briefs();
    QCOMPARE(briefs.size(), 2);
    QCOMPARE(briefs.at(0)->nameLabel()->fullText(), QStringLiteral("Ana Lind"));
    QVERIFY(!briefs.at(0)->overduePill()->isHidden());
    QCOMPARE(briefs.at(0)->overduePill()->days(), 12);
    QCOMPARE(briefs.at(0)->statusLine()->text(), QStringLiteral("No touch since you met"));
    QCOMPARE(briefs.at(0)->points()->title(), QStringLiteral("Bring up"));
    QCOMPARE(pointsOf(briefs.at(0)),
        QStringList { QStringLiteral("Nothing logged yet — a good time to learn what they’re working on.") });
    QCOMPARE(briefs.at(1)->nameLabel()->fullText(), QStringLiteral("Ben"));
    QVERIFY(briefs.at(1)->overduePill()->isHidden());
    QCOMPARE(briefs.at(1)->statusLine()->text(), QStringLiteral("Last touch yesterday"));
    for (PersonBrief *brief : briefs) {
        QVERIFY(brief->logNotesButton()->isHidden());
        QVERIFY(!brief->openProfileButton()->isHidden());
    }
}

void TestMeetingBriefDetail::switchesOnceTheMeetingHasEnded()
{
    Page p;
    QVERIFY(p.show());
    const QList<PersonBrief *> before = p.page->briefs();

    // The meeting lasts 3600 seconds from the fixture's start time, so this reaches its end, and
    // the moment of the end already counts as ended.
    p.f.clock.advanceSeconds(3600);
    QVERIFY(p.show());
    QVERIFY(p.page->timeLine()->text().endsWith(QStringLiteral(" · ended")));
    // The same blocks, now offering "Log Notes" before "Open Profile".
    QCOMPARE(p.page->briefs(), before);
    for (PersonBrief *brief : before) {
        QVERIFY(!brief->logNotesButton()->isHidden());
        QCOMPARE(brief->logNotesButton()->toolTip(),
            QStringLiteral("Write down how it went — it’s how Velka finds the right things to send later"));
    }

    // Someone leaves the brief and the order changes: the blocks follow the people.
    p.brief.people = { p.brief.people.at(1) };
    QVERIFY(p.show());
    // This compares pointers: only Ana was dropped, so Ben's widget must be kept, not built anew.
    QCOMPARE(p.page->briefs(), QList<PersonBrief *> { before.at(1) });
}

// "Add Notes…" comes with the meeting's end and opens the meeting notes sheet over the window;
// closing the sheet leaves the page as it was.
void TestMeetingBriefDetail::addNotesOnceTheMeetingHasEnded()
{
    Page p;
    // Declared after p and so destroyed first, deleting the page as its child before ~Page() runs.
    QWidget window;
    p.page->setParent(&window);
    window.show();
    QVERIFY(p.show());
    QVERIFY(!p.page->addNotesButton()->isVisibleTo(p.page));

    p.f.clock.advanceSeconds(3600);
    QVERIFY(p.show());
    QVERIFY(p.page->addNotesButton()->isVisibleTo(p.page));
    QCOMPARE(p.page->addNotesButton()->text(), QStringLiteral("Add Notes…"));
    p.page->addNotesButton()->click();
    QPointer<QDialog> sheet = p.page->notesSheet();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->parentWidget(), &window);
    sheet->reject();
    // The QPointer turns null only when the dialog is destroyed, so this waits for its deletion
    // and not just for it to be hidden.
    QVERIFY(p.f.settle([&] { return !sheet; }));
    QVERIFY(p.page->addNotesButton()->isVisibleTo(p.page));
}

void TestMeetingBriefDetail::logNotesOpensTheTouchLogOfThePerson()
{
    Page p;
    // 4000 seconds is past the end at 3600, so the page offers "Log Notes".
    p.f.clock.advanceSeconds(4000);
    QVERIFY(p.show());
    p.page->briefs().at(1)->logNotesButton()->click();
    QCOMPARE(p.f.workspace.destination(), std::optional(Destination::contacts()));
    QCOMPARE(p.f.workspace.selectedContactIds(), QSet<qint64> { *p.ben.id });
    QCOMPARE(p.f.workspace.logRequest(), std::optional(LogRequest { *p.ben.id, Interaction::Kind::meeting }));

    // Cleared so that the last check proves "Open Profile" makes no log request of its own.
    p.f.workspace.setLogRequest(std::nullopt);
    p.page->briefs().at(0)->openProfileButton()->click();
    QCOMPARE(p.f.workspace.selectedContactIds(), QSet<qint64> { *p.ana.id });
    QVERIFY(!p.f.workspace.logRequest());
}

void TestMeetingBriefDetail::closesWhenTheMeetingLeavesTheBoard()
{
    Page p;
    QVERIFY(p.show());
    // Only Page::board() adds the hand-made brief, so the source's own board lacks the meeting and
    // the page must report that it can't go on.
    QVERIFY(!p.page->showBoard(p.f.source.board()));
}

VELKA_TEST_WIDGETS_MAIN(TestMeetingBriefDetail)
} // namespace tst_meetingbriefdetail
#include "tst_meetingbriefdetail.moc"
