#include "keepwarm/views/reviewpage.h"
#include "support/testmain.h"

#include "keepwarmpagetesting.h"
#include "notes/views/suggestioncard.h"
#include "support/pseudotranslation.h"
#include "support/refusedwrites.h"
#include "ui/undo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tst_reviewpage {

namespace {

const QString batchId = QStringLiteral("5C1E0A2B-0000-4000-8000-000000000001");

// A batch of suggested updates in the store: one about Ana, whom the user knows, and one about
// someone new, as a reading of notes leaves them.
struct Review
{
    KeepWarmPageFixture f;
    Contact ana;

    Review()
    {
        setMainUndoStack(&f.undo);
        ana = f.addPerson(QStringLiteral("Ana"), 30, -5, {}, QStringLiteral("Lind"));
        Suggestion about;
        about.batch = batchId;
        about.about = QStringLiteral("Weekly sync");
        about.contactId = ana.id;
        about.kind = Interaction::Kind::meeting;
        about.note = QStringLiteral("Ana is moving to design");
        about.excerpt = about.note;
        about.role = QStringLiteral("Designer");
        Suggestion someoneNew = about;
        someoneNew.contactId.reset();
        someoneNew.firstName = QStringLiteral("Zoe");
        someoneNew.note = QStringLiteral("Zoe runs the studio");
        someoneNew.role.clear();
        await(f.store().addSuggestions({ about, someoneNew }));
        f.settle([this] { return f.store().network()->suggestions.size() == 2; });
        f.settle([this] { return !f.source.board().reviews.isEmpty(); });
    }
    ~Review() { setMainUndoStack(nullptr); }

    std::unique_ptr<ReviewPage> open()
    {
        auto page = std::make_unique<ReviewPage>(KeepWarmItem::review(batchId), f.context());
        if (!page->showBoard(f.source.board()))
            return nullptr;
        page->resize(640, 800);
        page->show();
        return page;
    }

    Contact now(qint64 id) { return *f.store().network()->contact(id); }
};

} // namespace

class TestReviewPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The user leaves Zoe out, edits Ana's note and applies: Ana alone is updated, Zoe's suggestion
    // is set aside with the batch, and one undo brings everything back as it was.
    void applyingACard()
    {
        Review r;
        r.f.workspace.setKeepWarmSelection(KeepWarmItem::review(batchId));
        const auto page = r.open();
        QVERIFY(page);
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Weekly sync"));
        QCOMPARE(page->explanationLabel()->text(),
            QStringLiteral("Read on this computer. Nothing changes until you apply it."));
        QCOMPARE(page->applyButton()->text(), QStringLiteral("Apply 2 Updates"));
        const QList<SuggestionCard *> cards = page->cards();
        QCOMPARE(cards.size(), 2);
        QVERIFY(cards.at(1)->badge()->isVisible());

        cards.at(1)->includeBox()->click();
        QCOMPARE(page->applyButton()->text(), QStringLiteral("Apply 1 Update"));
        QVERIFY(!cards.at(1)->noteField()->isVisible());
        cards.at(0)->noteField()->setPlainText(QStringLiteral("Moving to design in June"));
        // The excerpt shows once the note no longer says the same.
        QVERIFY(cards.at(0)->excerptLabel()->isVisible());

        const std::optional<KeepWarmItem> next
            = r.f.source.board().nextSelection(KeepWarmItem::review(batchId));
        QVERIFY(next);
        QTest::mouseClick(page->applyButton(), Qt::LeftButton);
        QVERIFY(!page->applyButton()->isEnabled());
        QVERIFY(r.f.settle([&] { return r.f.workspace.keepWarmNotice().has_value(); }));
        QCOMPARE(*r.f.workspace.keepWarmNotice(), QStringLiteral("Updated Ana. Ctrl+Z undoes."));
        QCOMPARE(r.f.workspace.keepWarmSelection(), next);
        QVERIFY(r.f.settle([&] { return r.f.store().network()->suggestions.isEmpty(); }));
        QVERIFY(r.f.settle([&] { return r.now(*r.ana.id).role == QStringLiteral("Designer"); }));
        const QList<Interaction> touches = r.f.store().network()->historyByContact.value(*r.ana.id);
        QCOMPARE(touches.size(), 1);
        QCOMPARE(touches.first().note, QStringLiteral("Moving to design in June"));
        QCOMPARE(r.f.store().network()->contacts.size(), 1);
        QCOMPARE(r.f.undo.count(), 1);
        QCOMPARE(r.f.undo.undoText(), QStringLiteral("Apply Updates"));

        r.f.undo.undo();
        QVERIFY(r.f.settle([&] { return r.f.store().network()->suggestions.size() == 2; }));
        QVERIFY(r.f.settle([&] { return r.now(*r.ana.id).role.isEmpty(); }));
        QVERIFY(r.f.store().network()->historyByContact.value(*r.ana.id).isEmpty());
        QCOMPARE(r.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::review(batchId)));

        // The batch's page comes back as the user had it: Zoe left out, Ana's note as edited.
        QVERIFY(r.f.settle([&] { return !r.f.source.board().reviews.isEmpty(); }));
        const auto again = r.open();
        QVERIFY(again);
        QCOMPARE(again->cards().size(), 2);
        QVERIFY(again->cards().at(0)->includeBox()->isChecked());
        QVERIFY(!again->cards().at(1)->includeBox()->isChecked());
        QCOMPARE(
            again->cards().at(0)->noteField()->toPlainText(), QStringLiteral("Moving to design in June"));
        QCOMPARE(again->applyButton()->text(), QStringLiteral("Apply 1 Update"));
    }

    // Under a made-up translation the suggestion cards and the apply button show only translated
    // texts, apart from the names the notes gave.
    void cardsAreTranslatedWhole()
    {
        PseudoTranslation pseudo;
        Review r;
        const auto page = r.open();
        QVERIFY(page);
        QStringList unwrapped;
        for (const SuggestionCard *card : page->cards())
            unwrapped << PseudoTranslation::unwrappedTexts(*card);
        unwrapped.removeAll(QStringLiteral("Ana Lind"));
        unwrapped.removeAll(QStringLiteral("Zoe"));
        QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
        QVERIFY(PseudoTranslation::isWrapped(page->applyButton()->text()));
    }

    // A failed apply shows its sentence, never the success notice, leaves nothing to undo and lets
    // the user try again.
    void failedApplyShowsItsSentence()
    {
        Review r;
        r.f.workspace.setKeepWarmSelection(KeepWarmItem::review(batchId));
        const auto page = r.open();
        QVERIFY(page);
        await(r.f.store().write<void>(
            [](db::Connection &c) { RefusedWrites::refuse(c, { QStringLiteral("suggestion") }); }));
        page->apply();
        QVERIFY(r.f.settle([&] { return r.f.workspace.failureNotice().has_value(); }));
        QCOMPARE(*r.f.workspace.failureNotice(), RefusedWrites::diskRefused());
        QVERIFY(!r.f.workspace.keepWarmNotice());
        QCOMPARE(r.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::review(batchId)));
        QCOMPARE(r.f.undo.count(), 0);
        QVERIFY(r.f.settle([&] { return page->applyButton()->isEnabled(); }));
        QCOMPARE(r.f.store().network()->suggestions.size(), 2);
    }

    // Set Aside removes the whole batch, whatever the drafts say; undo brings it back selected.
    void settingAside()
    {
        Review r;
        r.f.workspace.setKeepWarmSelection(KeepWarmItem::review(batchId));
        const auto page = r.open();
        QVERIFY(page);
        page->cards().at(1)->includeBox()->click();
        QTest::mouseClick(page->setAsideButton(), Qt::LeftButton);
        QVERIFY(r.f.settle([&] { return r.f.workspace.keepWarmNotice().has_value(); }));
        QCOMPARE(*r.f.workspace.keepWarmNotice(), QStringLiteral("Set aside. Ctrl+Z brings them back."));
        QVERIFY(r.f.settle([&] { return r.f.store().network()->suggestions.isEmpty(); }));
        QVERIFY(r.now(*r.ana.id).role.isEmpty());
        QCOMPARE(r.f.undo.undoText(), QStringLiteral("Set Aside Updates"));
        r.f.undo.undo();
        QVERIFY(r.f.settle([&] { return r.f.store().network()->suggestions.size() == 2; }));
        QCOMPARE(r.f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::review(batchId)));
    }

    // Ctrl+Return twice in quick succession applies once: the second finds an Apply under way.
    void applyingTwiceAppliesOnce()
    {
        Review r;
        r.f.workspace.setKeepWarmSelection(KeepWarmItem::review(batchId));
        const auto page = r.open();
        QVERIFY(page);
        QVERIFY(page->runLeadingAction());
        QVERIFY(!page->runLeadingAction());
        QVERIFY(r.f.settle([&] { return r.f.workspace.keepWarmNotice().has_value(); }));
        QCOMPARE(*r.f.workspace.keepWarmNotice(), QStringLiteral("Updated Ana and Zoe. Ctrl+Z undoes."));
        QVERIFY(r.f.settle([&] { return !page->working(); }));
        QCOMPARE(r.f.undo.count(), 1);
        QVERIFY(r.f.settle([&] { return r.f.store().network()->contacts.size() == 2; }));
    }

    // A batch an AI app sent says so, and its excerpts come "From the notes".
    void batchFromAnApp()
    {
        Review r;
        Suggestion sent;
        sent.batch = QStringLiteral("APP-BATCH");
        sent.source = QStringLiteral("Claude");
        sent.contactId = r.ana.id;
        sent.note = QStringLiteral("Asked about the studio");
        sent.excerpt = QStringLiteral("Ana asked about the studio move");
        await(r.f.store().addSuggestions({ sent }));
        QVERIFY(r.f.settle([&] { return r.f.source.board().reviews.size() == 2; }));
        ReviewPage page(KeepWarmItem::review(QStringLiteral("APP-BATCH")), r.f.context());
        QVERIFY(page.showBoard(r.f.source.board()));
        QCOMPARE(page.titleLabel()->text(), QStringLiteral("From Claude"));
        QCOMPARE(page.explanationLabel()->text(),
            QStringLiteral("Claude suggested these. Nothing changes until you apply it."));
        QCOMPARE(page.cards().first()->look().excerpt,
            QStringLiteral("From the notes: “Ana asked about the studio move”"));
    }

    // The note field shows every wrapped line of its text, up to eight, at whatever width the pane
    // gives it.
    void noteFieldGrowsWithItsLines()
    {
        Review r;
        const auto page = r.open();
        QPlainTextEdit *note = page->cards().first()->noteField();
        const int oneLine = note->height();
        note->setPlainText(
            QStringLiteral("Ana is moving to design in June and wants to meet people who run small "
                           "studios, ideally ones who have hired their first designer this year."));
        QVERIFY(r.f.settle([&] { return note->height() > oneLine; }));
        const int wide = note->height();
        page->resize(420, 800);
        QVERIFY(r.f.settle([&] { return note->height() > wide; }));
        note->setPlainText(QString(2000, u'x').replace(QStringLiteral("xxxxx"), QStringLiteral("word ")));
        QVERIFY(r.f.settle([&] { return note->height() < 12 * note->fontMetrics().lineSpacing(); }));
    }

    // Leaving every card out leaves nothing to apply: the button reads "Apply" and Ctrl+Return
    // does nothing.
    void nothingChosenNothingToApply()
    {
        Review r;
        const auto page = r.open();
        QVERIFY(page);
        for (SuggestionCard *card : page->cards())
            card->includeBox()->click();
        QCOMPARE(page->applyButton()->text(), QStringLiteral("Apply"));
        QVERIFY(!page->applyButton()->isEnabled());
        QVERIFY(!page->runLeadingAction());
    }
};

VELKA_TEST_WIDGETS_MAIN(TestReviewPage)
} // namespace tst_reviewpage
#include "tst_reviewpage.moc"
