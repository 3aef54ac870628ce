// What an AI app's suggest_updates leaves for review: one batch, like a reading of pasted notes,
// listed beside it and applied the same way.

#include "mcptesting.h"
#include "support/testmain.h"

#include "notes/notesintake.h"
#include "notes/notesreadingflow.h"
#include "notes/reviewapply.h"
#include "notes/reviewbatch.h"
#include "platform/fakelanguagemodel.h"

namespace tst_suggestedbatches {

class TestSuggestedBatches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appSuggestionsAreABatchLikeAnyOther()
    {
        McpFixture fixture;
        const Contact ana = fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
        fixture.add(QStringLiteral("Bo"), QStringLiteral("Park"));

        NotesIntake intake;
        // The reading of notes comes first, to have a batch that the app's one can be compared
        // with. Its language model reports that it is unsupported, and the reading must still end
        // as done with one suggestion.
        NotesReadingFlow::Input input;
        input.notes = QStringLiteral("Bo is moving to Lisbon.");
        input.about = QStringLiteral("Standup");
        input.date = QDateTime::currentDateTimeUtc();
        const NotesReadingFlow::Outcome read = await(NotesReadingFlow::run(*fixture.store, intake, input,
            std::make_shared<FakeLanguageModel>(LanguageModel::State::unsupported), QString()));
        QCOMPARE(read.kind, NotesReadingFlow::Outcome::Kind::done);

        const ToolAnswer answer = fixture.call(QStringLiteral("suggest_updates"),
            { { "about", "Product sync" },
                { "updates",
                    QJsonArray { QJsonObject { { "person", "Ana Lee" }, { "note", "Raising a seed round." },
                        { "role", "CEO" } } } } });
        QVERIFY2(!answer.isError, qPrintable(answer.text));
        // The store's network may take in a write after the call has answered, so the test waits
        // until it shows both suggestions before it groups them into batches.
        QVERIFY(fixture.settle([&] { return fixture.store->network()->suggestions.size() == 2; }));

        const QList<ReviewBatch> batches = ReviewBatch::pending(fixture.store->network()->suggestions);
        QCOMPARE(batches.size(), 2);
        QCOMPARE(batches.at(0).id, read.batch);
        QCOMPARE(batches.at(0).subtitle(), QStringLiteral("Your notes · 1 person"));
        // This refers into batches, so that list has to stay alive and unchanged while fromApp is
        // used, also after the store has moved on.
        const ReviewBatch &fromApp = batches.at(1);
        QCOMPARE(fromApp.title(), QStringLiteral("Product sync"));
        QCOMPARE(fromApp.subtitle(), QStringLiteral("From Claude · 1 person"));

        const QList<Suggestion> updates = ReviewApply::updates(fromApp, {});
        const Store::Applied applied = await(fixture.store->applySuggestions(updates));
        // The names are worked out from the network, so the new role has to show there first.
        QVERIFY(fixture.settle(
            [&] { return fixture.store->network()->contact(ana.id)->role == QLatin1String("CEO"); }));
        QCOMPARE(
            ReviewApply::updatedNames(updates, applied, *fixture.store->network()), QStringList { "Ana" });
        // Applying takes the app's suggestion off the list, and the batch from the notes is the
        // one that stays.
        QCOMPARE(ReviewBatch::pending(fixture.store->network()->suggestions).size(), 1);
    }
};

VELKA_TEST_GUI_MAIN(TestSuggestedBatches)
} // namespace tst_suggestedbatches
#include "tst_suggestedbatches.moc"
