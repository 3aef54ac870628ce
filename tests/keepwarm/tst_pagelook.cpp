// The Keep Warm pages laid out as the window shows them, at the smallest detail pane the window
// allows and at the largest text size, with very long names: every control stays inside the pane.
// With VELKA_PAGE_SHOTS set to a folder, each layout is also saved there as a picture.

#include "../people/openinghandlers.h"
#include "history/views/handoffprompt.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/healthydetail.h"
#include "keepwarm/views/keepwarmdetail.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/personhero.h"
#include "keepwarm/views/sendbar.h"
#include "keepwarmpagetesting.h"
#include "support/testmain.h"
#include "ui/textsize.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

namespace tst_pagelook {

namespace {

// The detail pane of the window at its minimum size (960 wide: sidebar 200, list 290), and a roomy one.
const QSize smallestPane(460, 500);
const QSize roomyPane(760, 640);

void save(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELKA_PAGE_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Every shown button and label of the pane lies within its width.
void checkInside(QWidget *pane)
{
    const QList<QWidget *> parts = pane->findChildren<QWidget *>();
    for (QWidget *part : parts) {
        if (!part->isVisible() || !(qobject_cast<QAbstractButton *>(part) || qobject_cast<QLabel *>(part)))
            continue;
        const QRect box(part->mapTo(pane, QPoint(0, 0)), part->size());
        QVERIFY2(box.right() <= pane->width(),
            qPrintable(QStringLiteral("%1 \"%2\" reaches %3 of %4")
                           .arg(QString::fromLatin1(part->metaObject()->className()))
                           .arg(part->accessibleName())
                           .arg(box.right())
                           .arg(pane->width())));
    }
}

} // namespace

class TestPageLook : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void cleanup() { TextSize::shared().setScale(1.0); }
    void pagesStayInsideThePane_data();
    void pagesStayInsideThePane();
};

void TestPageLook::pagesStayInsideThePane_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("longNames");
    QTest::newRow("1.0 roomy") << 1.0 << roomyPane << false;
    QTest::newRow("1.5 roomy") << 1.5 << roomyPane << false;
    QTest::newRow("1.0 smallest") << 1.0 << smallestPane << false;
    QTest::newRow("1.5 smallest, long names") << 1.5 << smallestPane << true;
}

void TestPageLook::pagesStayInsideThePane()
{
    QFETCH(double, scale);
    QFETCH(QSize, size);
    QFETCH(bool, longNames);
    TextSize::shared().setScale(scale);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
    const QString name = longNames
        ? QStringLiteral("Anastasia-Maria Constantinopoulou de la Vega y Montenegro")
        : QStringLiteral("Ana");

    KeepWarmPageFixture f;
    Contact ana = f.addPerson(name, 30, 12, QStringLiteral("ana@example.com"), QStringLiteral("Lima"));
    const Contact bo = f.addPerson(longNames ? name + QStringLiteral(" Junior") : QStringLiteral("Bo"), 60,
        -20, {}, QStringLiteral("Berg"));
    KeepWarmDetail pane(&f.workspace, &f.store(), &f.source);
    pane.setOutreach([&f] { return f.outreach(); });
    pane.resize(size);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));

    pane.refresh();
    save(&pane, QStringLiteral("nothing-selected-") + tag);
    f.workspace.setWarmCleared(true);
    pane.refresh();
    save(&pane, QStringLiteral("everyone-warm-") + tag);

    f.workspace.setKeepWarmSelection(KeepWarmItem::healthy(*bo.id));
    f.workspace.setKeepWarmNotice(QStringLiteral("Won’t suggest that again. Ctrl+Z undoes."));
    pane.refresh();
    QVERIFY(qobject_cast<HealthyDetail *>(pane.page()));
    QCoreApplication::processEvents();
    save(&pane, QStringLiteral("in-good-shape-") + tag);
    checkInside(&pane);

    const Handoffs::Handoff line
        = f.handoffs.add(QUuid::createUuid(), Handoffs::Place::contact(*ana.id), { *ana.id }, ana.firstName,
            QStringLiteral("A check-in"), QStringLiteral("their page"), QString(), QStringLiteral("In Mail"),
            QStringLiteral("Written in Mail."), false, Clock::now().addSecs(-600), [](bool) {});
    f.workspace.setKeepWarmSelection(KeepWarmItem::waiting(line.id));
    f.workspace.setKeepWarmNotice(std::nullopt);
    pane.refresh();
    QVERIFY(pane.page());
    QCoreApplication::processEvents();
    save(&pane, QStringLiteral("waiting-") + tag);
    checkInside(&pane);

    // The shared frame as a drafted page uses it: the head with its pill, the draft and the send bar.
    DetailPage frame;
    frame.addSection(new PersonHero(ana, new OverduePill(12)));
    frame.addSection(
        new MessageDraft(QStringLiteral("Hey %1! Been a while. How’ve you been?").arg(ana.firstName)));
    auto *bar = new SendBar;
    ana.phone = QStringLiteral("+1 555 0100");
    bar->setRoutes(SendRoute::routes(ana, QStringLiteral("Hey"), QString(), std::nullopt));
    bar->setLeads(true);
    bar->setCopyKey(true);
    frame.addSection(bar);
    frame.resize(size);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCoreApplication::processEvents();
    save(&frame, QStringLiteral("frame-") + tag);
    checkInside(&frame);
}

VELKA_TEST_WIDGETS_MAIN(TestPageLook)
} // namespace tst_pagelook
#include "tst_pagelook.moc"
