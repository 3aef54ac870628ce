/*
 * Drives the page of a person who is in good shape, on a fixture with its own store, clock and
 * workspace. A test adds a person with a target and a number of days left, opens the page and
 * hands it the board with showBoard, whose result says whether the person still belongs there.
 * Moving the clock or removing the person and asking the source for a new board then shows the
 * page updating or closing. The other tests cover where its two buttons lead and how a very long
 * name fits.
 */
#include "keepwarm/views/healthydetail.h"
#include "support/testmain.h"

#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/elidedbutton.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/personhero.h"
#include "keepwarmpagetesting.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "window/destination.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace tst_healthydetail {

class TestHealthyDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsItsModel();
    void openProfileAndShareGoWhereTheySay();
    void closesWhenThePersonLeavesGoodShape();
    void aLongNameElidesInsideThePane();
};

namespace {
// Each fact becomes "label=value", so a whole section compares as one list. Rows of another type
// make the cast return null and are left out.
QStringList rowTexts(const DetailSection *section)
{
    QStringList texts;
    for (QWidget *row : section->rows()) {
        if (auto *fact = qobject_cast<DetailRow *>(row))
            texts.append(fact->label() + QLatin1Char('=') + fact->value());
    }
    return texts;
}
} // namespace

void TestHealthyDetail::drawsItsModel()
{
    KeepWarmPageFixture f;
    // The target is 30 days and -9 means nine days are left, which the page shows as "in 9d".
    const Contact ana = f.addPerson(QStringLiteral("Ana"), 30, -9, {}, QStringLiteral("Lima"));
    HealthyDetail page(KeepWarmItem::healthy(*ana.id), f.context());
    QVERIFY(page.showBoard(f.source.board()));
    QCOMPARE(page.hero()->name(), QStringLiteral("Ana Lima"));
    QCOMPARE(page.clockSection()->title(), QStringLiteral("Keep in touch"));
    QCOMPARE(rowTexts(page.clockSection()),
        (QStringList { "Target=every 30d", "Last touch=none since you met", "Due=in 9d" }));
    QCOMPARE(page.openProfileButton()->text(), QStringLiteral("Open Profile"));
    // The full text is compared because the button may show a shortened one when space is tight.
    QCOMPARE(page.shareButton()->fullText(), QStringLiteral("Share Something with Ana"));
    // It asks nothing: no leading action.
    QVERIFY(!page.runLeadingAction());

    // A new board keeps the page's parts.
    PersonHero *hero = page.hero();
    f.clock.advanceSeconds(86400);
    // The board has to be asked for again after the clock moves. One day on, nine days left have
    // become eight, while the page keeps its widgets.
    QVERIFY(page.showBoard(f.source.board()));
    QCOMPARE(page.hero(), hero);
    QCOMPARE(rowTexts(page.clockSection()).last(), QStringLiteral("Due=in 8d"));
}

void TestHealthyDetail::openProfileAndShareGoWhereTheySay()
{
    KeepWarmPageFixture f;
    const Contact ana = f.addPerson(QStringLiteral("Ana"), 30, -9);
    f.workspace.setDestination(Destination::keepWarm());
    // The selection is set before the clicks so that the check at the end can show that neither
    // button moved it.
    f.workspace.setKeepWarmSelection(KeepWarmItem::healthy(*ana.id));
    HealthyDetail page(KeepWarmItem::healthy(*ana.id), f.context());
    QVERIFY(page.showBoard(f.source.board()));

    page.openProfileButton()->click();
    QCOMPARE(f.workspace.destination(), std::optional(Destination::contacts()));
    QCOMPARE(f.workspace.selectedContactIds(), QSet<qint64> { *ana.id });

    page.shareButton()->click();
    QCOMPARE(f.workspace.destination(), std::optional(Destination::share()));
    QCOMPARE(f.workspace.share().recipient(), ana.id);
    // Neither logs, waits on a hand-off, moves the Keep Warm selection or leaves a notice.
    QCOMPARE(f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::healthy(*ana.id)));
    QVERIFY(!f.workspace.keepWarmNotice());
    QVERIFY(f.handoffs.pending().isEmpty());
    QVERIFY(f.store().network()->historyByContact.value(*ana.id).isEmpty());
}

void TestHealthyDetail::closesWhenThePersonLeavesGoodShape()
{
    KeepWarmPageFixture f;
    const Contact ana = f.addPerson(QStringLiteral("Ana"), 30, -2);
    HealthyDetail page(KeepWarmItem::healthy(*ana.id), f.context());
    QVERIFY(page.showBoard(f.source.board()));
    // Three days on she is going cold.
    f.clock.advanceSeconds(3 * 86400);
    QVERIFY(!page.showBoard(f.source.board()));
    // Deleted in another window.
    KeepWarmPageFixture g;
    const Contact bo = g.addPerson(QStringLiteral("Bo"), 30, -2);
    HealthyDetail other(KeepWarmItem::healthy(*bo.id), g.context());
    QVERIFY(other.showBoard(g.source.board()));
    await(g.store().removeContact(*bo.id));
    // The write has finished, but the board is built from the network held in memory, so the test
    // waits until that has dropped the person too.
    QVERIFY(KeepWarmPageFixture::settle([&] { return !g.store().network()->contact(bo.id); }));
    QVERIFY(!other.showBoard(g.source.board()));
}

void TestHealthyDetail::aLongNameElidesInsideThePane()
{
    KeepWarmPageFixture f;
    // 120 wide letters cannot fit into 420 pixels, so the name has to be cut in both the button
    // and the heading.
    const Contact longName = f.addPerson(QString(120, u'M'), 30, -9, {}, QStringLiteral("Lima"));
    HealthyDetail page(KeepWarmItem::healthy(*longName.id), f.context());
    QVERIFY(page.showBoard(f.source.board()));
    page.resize(420, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.shareButton()->isElided());
    // The button's right edge is mapped into the page, since its own coordinates say nothing about
    // where it sits in the pane.
    const int right = page.shareButton()->mapTo(&page, QPoint(page.shareButton()->width(), 0)).x();
    QVERIFY2(right <= 420, qPrintable(QString::number(right)));
    QVERIFY(page.hero()->nameLabel()->width() <= 420);
    // Cutting the visible text must not shorten what a screen reader is given.
    QCOMPARE(
        page.shareButton()->accessibleName(), QStringLiteral("Share Something with ") + longName.firstName);
}

VELKA_TEST_WIDGETS_MAIN(TestHealthyDetail)
} // namespace tst_healthydetail
#include "tst_healthydetail.moc"
