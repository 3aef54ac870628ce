// The project page drawn offscreen over a real store: it draws its model, keeps its own state across
// boards, sends from a row and selects it, asks before deleting, and closes when its project goes.

#include "projects/views/projectdetail.h"
#include "support/encryptedstore.h"
#include "support/fitreasonstexts.h"
#include "support/testmain.h"

#include "../keepwarm/keepwarmpagetesting.h"
#include "../people/openinghandlers.h"
#include "history/views/handoffprompt.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/keepwarmdetail.h"
#include "people/views/detailsection.h"
#include "people/views/textaction.h"
#include "people/views/wrappedtext.h"
#include "projects/views/confirmprojectdelete.h"
#include "projects/views/fitrow.h"
#include "window/sheetrequests.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_projectdetail {

class TestProjectDetail : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void init();
    void cleanup();

    void drawsItsModelAndKeepsItsStateAcrossBoards();
    void sendingFromARowWaitsThereAndSelectsIt();
    void theLeadingKeySendsFromTheCurrentRow();
    void deletingAsksFirst();
    void editAsksForTheSheet();
    void thePaneShowsThePageForTheProjectAndItsWaitingLines();

private:
    KeepWarmBoard board(int fitCount) const;

    std::unique_ptr<KeepWarmPageFixture> f;
    Project project;
    QList<Contact> people;
};

void TestProjectDetail::init()
{
    f = std::make_unique<KeepWarmPageFixture>();
    QVERIFY(KeepWarmPageFixture::settle([this] { return f->store().isLoaded(); }));
    Project p;
    p.name = QStringLiteral("garden club");
    p.need = QStringLiteral("a treasurer");
    const qint64 id
        = await(f->store().write<qint64>([p](db::Connection &c) { return Store::insertProject(c, p); }));
    project = p;
    project.id = id;
    people.clear();
    for (const QString &name : { QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cy"),
             QStringLiteral("Dee"), QStringLiteral("Eve"), QStringLiteral("Fay") })
        people.append(f->addPerson(
            name, 30, 0, name.toLower() + QStringLiteral("@example.com"), QStringLiteral("Roe")));
}

void TestProjectDetail::cleanup()
{
    f.reset();
}

KeepWarmBoard TestProjectDetail::board(int fitCount) const
{
    KeepWarmBoard b;
    b.network = *f->store().network();
    b.projects = { project };
    QList<ProjectFit> fits;
    for (int i = 0; i < fitCount; ++i) {
        ProjectFit fit;
        fit.project = project;
        fit.contact = people.at(i);
        fit.score = 9;
        fits.append(fitWithReasons(fit, { QStringLiteral("tagged gardening") }));
    }
    b.ideas.fits.insert(*project.id, fits);
    return b;
}

void TestProjectDetail::drawsItsModelAndKeepsItsStateAcrossBoards()
{
    ProjectDetail page(KeepWarmItem::project(*project.id), f->context());
    page.resize(640, 900);
    page.show();
    QVERIFY(page.showBoard(board(6)));
    QCOMPARE(page.titleLabel()->fullText(), QStringLiteral("Garden club"));
    QCOMPARE(page.markDoneButton()->toolTip(),
        QStringLiteral("Done projects stop looking for help (Ctrl+Z undoes)"));
    QVERIFY(!page.inviteSection()->isVisible());
    // Five rows and the toggle under them.
    QCOMPARE(page.askSection()->rowCount(), 6);
    QCOMPARE(page.askToggle()->text(), QStringLiteral("Show 1 More"));
    const QString first = page.model().askRows.at(0).fit.key();
    const QString second = page.model().askRows.at(1).fit.key();
    FitRow *row = page.row(first);
    QVERIFY(row);
    // The first row is current: its send controls show; the second row's do not.
    QVERIFY(row->controls()->isVisible());
    QVERIFY(!page.row(second)->controls()->isVisible());
    QCOMPARE(row->primaryButton()->text(), QStringLiteral("Email"));

    // Rewording one row changes its line only.
    const QString before = row->messageText()->text();
    const QString other = page.row(second)->messageText()->text();
    row->rewordButton()->click();
    QVERIFY(row->messageText()->text() != before);
    QCOMPARE(page.row(second)->messageText()->text(), other);
    const QString reworded = row->messageText()->text();

    page.askToggle()->click();
    QCOMPARE(page.askSection()->rowCount(), 7);
    QCOMPARE(page.askToggle()->text(), QStringLiteral("Show Fewer"));

    // A new board: the same row objects, the rewording and the toggle kept.
    QVERIFY(page.showBoard(board(6)));
    QCOMPARE(page.row(first), row);
    QCOMPARE(row->messageText()->text(), reworded);
    QCOMPARE(page.askSection()->rowCount(), 7);

    // The arrows move the selection within the lists.
    page.lists()->setFocus();
    QTest::keyClick(page.lists(), Qt::Key_Down);
    QCOMPARE(page.state().selectedFit, std::optional(second));
    QVERIFY(page.row(second)->controls()->isVisible());

    // A person set aside leaves on the next board; the project leaving closes the page.
    QVERIFY(page.showBoard(board(2)));
    QCOMPARE(page.askSection()->rowCount(), 2);
    KeepWarmBoard gone = board(2);
    gone.projects.clear();
    QVERIFY(!page.showBoard(gone));
}

void TestProjectDetail::sendingFromARowWaitsThereAndSelectsIt()
{
    ProjectDetail page(KeepWarmItem::project(*project.id), f->context());
    page.resize(640, 900);
    page.show();
    KeepWarmBoard b = board(3);
    QVERIFY(page.showBoard(b));
    const QString third = page.model().askRows.at(2).fit.key();
    // The pointer over the third row shows its controls; its send goes by e-mail.
    Q_EMIT page.row(third)->hoverChanged(true);
    QVERIFY(page.row(third)->controls()->isVisible());
    page.row(third)->primaryButton()->click();
    QCOMPARE(f->opener.opened.size(), 1);
    QCOMPARE(f->opener.opened.first().scheme(), QStringLiteral("mailto"));
    const auto line = f->handoffs.pendingAt(Handoffs::Place::fit(third));
    QVERIFY(line);
    QCOMPARE(line->subject, QStringLiteral("Asking for help with garden club"));

    // The board with the waiting line: the row becomes the selected one and asks whether it went.
    b.waiting = f->handoffs.pending();
    QVERIFY(page.showBoard(b));
    QCOMPARE(page.state().selectedFit, std::optional(third));
    FitRow *row = page.row(third);
    QVERIFY(row->prompt());
    QVERIFY(row->prompt()->leads());
    QVERIFY(!row->primaryButton()->isVisible());
    QCOMPARE(page.model().leading, ProjectPageModel::Leading::confirm);

    // "Not Yet" drops the line.
    row->prompt()->notYetButton()->click();
    QVERIFY(!f->handoffs.pendingAt(Handoffs::Place::fit(third)));
    b.waiting.clear();
    QVERIFY(page.showBoard(b));
    QTRY_VERIFY(!page.row(third)->prompt());
}

void TestProjectDetail::theLeadingKeySendsFromTheCurrentRow()
{
    ProjectDetail page(KeepWarmItem::project(*project.id), f->context());
    page.show();
    QVERIFY(page.showBoard(board(2)));
    QVERIFY(page.runLeadingAction());
    QCOMPARE(f->opener.opened.size(), 1);
    QVERIFY(f->handoffs.pendingAt(Handoffs::Place::fit(page.model().askRows.at(0).fit.key())));
    // Without anyone to send to, nothing leads.
    QVERIFY(page.showBoard(board(0)));
    QVERIFY(!page.runLeadingAction());
}

void TestProjectDetail::deletingAsksFirst()
{
    ProjectDetail page(KeepWarmItem::project(*project.id), f->context());
    page.show();
    QVERIFY(page.showBoard(board(1)));
    page.askToDelete();
    QMessageBox *dialog = page.confirmation();
    QVERIFY(dialog);
    QCOMPARE(dialog->text(), QStringLiteral("Delete Garden club?"));
    QCOMPARE(dialog->informativeText(),
        QStringLiteral("Who you asked stays in their history. You can undo this with Ctrl+Z."));
    QCOMPARE(page.deleting(), std::optional(project));
    // Cancel: the state clears and nothing is deleted.
    dialog->button(QMessageBox::Cancel)->click();
    QTRY_VERIFY(!page.deleting());
    QTRY_VERIFY(!page.confirmation());
    QVERIFY(catchUp(f->store()));
    QCOMPARE(f->store().network()->projects.size(), 1);

    // Asked again for the same project, "Delete" removes it, and Ctrl+Z would put it back.
    page.askToDelete();
    QVERIFY(page.confirmation());
    ConfirmProjectDelete::deleteButton(page.confirmation())->click();
    QTRY_VERIFY(!page.deleting());
    QTRY_VERIFY(f->store().network()->projects.isEmpty());
    QTRY_COMPARE(f->undo.undoText(), QStringLiteral("Delete Garden club"));
}

void TestProjectDetail::editAsksForTheSheet()
{
    ProjectDetail page(KeepWarmItem::project(*project.id), f->context());
    QVERIFY(page.showBoard(board(0)));
    page.editButton()->click();
    const std::optional<ProjectRequest> request = f->workspace.projectRequest();
    QVERIFY(request);
    QCOMPARE(request->project, std::optional(project));
}

void TestProjectDetail::thePaneShowsThePageForTheProjectAndItsWaitingLines()
{
    const KeepWarmPageContext context = f->context();
    std::unique_ptr<KeepWarmPage> page(
        ProjectDetail::makePage(KeepWarmItem::project(*project.id), context, nullptr));
    QVERIFY(dynamic_cast<ProjectDetail *>(page.get()));
    // A waiting line that is not a project's has no page here.
    const Handoffs::Handoff other = f->handoffs.record(QUuid::createUuid(), Handoffs::Place::contact(1),
        { 1 }, QStringLiteral("Ana"), QStringLiteral("A line"), QStringLiteral("their page"), QString(),
        Handoffs::Route {}, Clock::now(), {});
    QTRY_VERIFY(!f->source.board().waiting.isEmpty());
    page.reset(ProjectDetail::makePage(KeepWarmItem::waiting(other.id), context, nullptr));
    QVERIFY(!dynamic_cast<ProjectDetail *>(page.get()));
}

VELKA_TEST_WIDGETS_MAIN(TestProjectDetail)
} // namespace tst_projectdetail
#include "tst_projectdetail.moc"
