#include "notes/views/notesofferview.h"
#include "support/testmain.h"

#include "../history/historytesting.h"
#include "notes/notesintake.h"
#include "ui/views/mononums.h"
#include "window/workspace.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_notesofferview {

namespace {

// The offer over a real store holding Ana and Ben, as the share page shows it under the composer.
struct Offer
{
    HistoryFixture data;
    Workspace workspace;
    NotesIntake intake;
    NotesOfferView view { data.store.get(), &workspace, intake };

    Offer()
    {
        data.add(QStringLiteral("Ana"), QStringLiteral("Lind"));
        data.add(QStringLiteral("Ben"), QStringLiteral("Okafor"));
        view.setOwnName(QStringLiteral("Pat Quill"));
        view.resize(640, 80);
        view.show();
    }

    bool look(const QString &text)
    {
        view.setText(text);
        return HistoryFixture::settle([this] { return view.looked(); });
    }
};

} // namespace

class TestNotesOfferView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Notes naming people show whom they are about and the button; notes naming nobody say so,
    // with no button.
    void looksForPeople()
    {
        Offer o;
        QVERIFY(!o.view.headlineLabel()->isVisible());
        QVERIFY(o.look(QStringLiteral("Coffee with Ana Lind and Ben Okafor.\nAna is hiring a designer.")));
        QCOMPARE(o.view.headlineLabel()->text(), QStringLiteral("Looks like notes about Ana and Ben"));
        QVERIFY(o.view.updateButton()->isVisible());
        QVERIFY(!o.view.nobodyLabel()->isVisible());

        o.view.setText(QStringLiteral("the weather was fine and the roads were quiet"));
        QVERIFY(HistoryFixture::settle([&] { return o.view.people().isEmpty(); }));
        QVERIFY(o.view.nobodyLabel()->isVisible());
        QVERIFY(!o.view.updateButton()->isVisible());
    }

    // Update People reads the notes into one batch, sets them aside as a New Find and shows the
    // batch's review on Keep Warm.
    void updatePeopleLeadsToTheReview()
    {
        Offer o;
        o.workspace.share().setContent(
            QStringLiteral("Coffee with Ana Lind.\nAna is moving to Lisbon in May."));
        QVERIFY(o.look(o.workspace.share().content()));
        QTest::mouseClick(o.view.updateButton(), Qt::LeftButton);
        QVERIFY(HistoryFixture::settle([&] { return o.workspace.keepWarmSelection().has_value(); }));
        const QList<Suggestion> rows = o.data.store->network()->suggestions;
        QCOMPARE(rows.size(), 1);
        QCOMPARE(o.workspace.keepWarmSelection(), std::optional(KeepWarmItem::review(rows.first().batch)));
        QCOMPARE(o.workspace.destination(), std::optional(Destination::keepWarm()));
        QCOMPARE(rows.first().about, QStringLiteral("Coffee with Ana Lind"));
        QVERIFY(o.workspace.share().content().isEmpty());
        QVERIFY(!o.intake.reading());
    }

    // While another reading runs in the application its progress shows instead of the button.
    void showsAReadingUnderWay()
    {
        Offer o;
        QVERIFY(o.look(QStringLiteral("Lunch with Ana Lind.")));
        o.intake.setReading(NotesIntake::Progress { 1, 3 });
        QVERIFY(!o.view.updateButton()->isVisible());
        QVERIFY(o.view.readingLabel()->isVisible());
        QCOMPARE(o.view.readingLabel()->text(), QStringLiteral("Reading 2 of 3"));
        o.view.updatePeople();
        QVERIFY(o.data.store->network()->suggestions.isEmpty());
        o.intake.setReading(std::nullopt);
        QVERIFY(o.view.updateButton()->isVisible());
    }
};

VELKA_TEST_WIDGETS_MAIN(TestNotesOfferView)
} // namespace tst_notesofferview
#include "tst_notesofferview.moc"
