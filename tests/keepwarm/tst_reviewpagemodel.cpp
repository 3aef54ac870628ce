/*
 * Checks how ReviewPageModel turns a batch of suggestions and the user's drafts into the updates
 * to send, the ids left out and the texts around them. A draft is read with draft(), changed and
 * stored again with setDraft(); updates(), leftOut() and applyTitle() then follow from the stored
 * drafts. ReviewDraft::applied() is also tested directly, since it decides which fields of a
 * suggestion survive an edit.
 */
#include "keepwarm/pages/reviewpagemodel.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_reviewpagemodel {

namespace {

// Fills role, company, note and three tags, so a field that a draft drops or changes shows up in
// the comparison.
Suggestion row(qint64 id, std::optional<qint64> contactId, const QString &first)
{
    Suggestion s;
    s.id = id;
    s.batch = QStringLiteral("b");
    s.contactId = contactId;
    s.firstName = first;
    s.lastName = QStringLiteral("Doe");
    s.note = first + QStringLiteral(" said hi");
    s.role = QStringLiteral("Lead");
    s.company = QStringLiteral("Acme");
    s.addTags = { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    return s;
}

// Three suggestions, with ids 1 to 3: the first and last point at known contacts, while Ben in the
// middle has no contact id. The source stays empty, which explanation() reads as a batch made on
// this computer.
ReviewPageModel model()
{
    ReviewPageModel m;
    m.batch = ReviewBatch { QStringLiteral("b"), {}, {},
        { row(1, 7, QStringLiteral("Ana")), row(2, std::nullopt, QStringLiteral("Ben")),
            row(3, 8, QStringLiteral("Cy")) } };
    return m;
}

} // namespace

class TestReviewPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Untouched cards all count and nothing is left out.
    void untouchedBatchSendsEverything()
    {
        const ReviewPageModel m = model();
        QCOMPARE(m.applyTitle(), QStringLiteral("Apply 3 Updates"));
        // Whole suggestions are compared, so an untouched draft must change nothing, including the
        // names on rows that already have a contact id.
        QCOMPARE(m.updates(), m.batch.suggestions);
        QVERIFY(m.leftOut().isEmpty());
    }

    // One left out: two edited updates go, the third is set aside.
    void oneLeftOut()
    {
        ReviewPageModel m = model();
        // This is a copy; changing it has no effect on the model until setDraft() stores it.
        ReviewDraft out = m.draft(m.batch.suggestions.at(1));
        out.included = false;
        m.setDraft(m.batch.suggestions.at(1), out);
        QCOMPARE(m.applyTitle(), QStringLiteral("Apply 2 Updates"));
        QCOMPARE(m.leftOut(), QList<qint64> { 2 });
        QCOMPARE(m.updates().size(), 2);
        // With Ben gone, Cy moves from index 2 to 1: the updates keep the batch's order and leave
        // no gap.
        QCOMPARE(m.updates().at(1).firstName, QStringLiteral("Cy"));
        for (const Suggestion &s : m.batch.suggestions) {
            ReviewDraft d = m.draft(s);
            d.included = false;
            m.setDraft(s, d);
        }
        // With no card included the count disappears from the title, and it doesn't read "Apply 0
        // Updates".
        QCOMPARE(m.applyTitle(), QStringLiteral("Apply"));
        QVERIFY(!m.canApply());
        // allIds() ignores the drafts and still lists the cards left out. The parentheses keep the
        // commas in the list from splitting the macro's arguments.
        QCOMPARE(m.allIds(), (QList<qint64> { 1, 2, 3 }));
    }

    // The person column has two levels: an empty outer value means no choice was made, while a set
    // outer value with an empty inner one means someone new was chosen. That is why "defaults" and
    // "someone new again" are separate rows.
    void draftEditsTheUpdate_data()
    {
        QTest::addColumn<bool>("role");
        QTest::addColumn<bool>("company");
        QTest::addColumn<QSet<QString>>("tags");
        QTest::addColumn<std::optional<std::optional<qint64>>>("person");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("expectRole");
        QTest::addColumn<QString>("expectCompany");
        QTest::addColumn<QStringList>("expectTags");
        QTest::addColumn<std::optional<qint64>>("expectContact");
        QTest::addColumn<QString>("expectFirst");

        using Person = std::optional<std::optional<qint64>>;
        QTest::newRow("defaults") << true << true << QSet<QString> { "a", "b", "c" } << Person()
                                  << "Ben said hi"
                                  << "Lead"
                                  << "Acme" << QStringList { "a", "b", "c" } << std::optional<qint64>()
                                  << "Ben";
        // Tags keep the suggestion's order; a draft can only drop them.
        QTest::newRow("dropped") << false << false << QSet<QString> { "c", "a", "zz" } << Person() << ""
                                 << ""
                                 << "" << QStringList { "a", "c" } << std::optional<qint64>() << "Ben";
        // Pointing someone new at a known person sends their id and no names.
        QTest::newRow("pointed at someone")
            << true << true << QSet<QString> {} << Person(std::optional<qint64>(9)) << "x"
            << "Lead"
            << "Acme" << QStringList {} << std::optional<qint64>(9) << "";
        // Choosing someone new sends no contact id and keeps the first name, unlike the row
        // before, where the id 9 replaces it.
        QTest::newRow("someone new again")
            << true << true << QSet<QString> {} << Person(std::optional<qint64>()) << "x"
            << "Lead"
            << "Acme" << QStringList {} << std::optional<qint64>() << "Ben";
    }

    void draftEditsTheUpdate()
    {
        QFETCH(bool, role);
        QFETCH(bool, company);
        QFETCH(QSet<QString>, tags);
        using Person = std::optional<std::optional<qint64>>;
        QFETCH(Person, person);
        QFETCH(QString, note);
        const Suggestion s = row(2, std::nullopt, QStringLiteral("Ben"));
        // Starts from the suggestion's own values, then overwrites each field the row controls;
        // included keeps its default.
        ReviewDraft draft = ReviewDraft(s);
        draft.role = role;
        draft.company = company;
        draft.tags = tags;
        draft.person = person;
        draft.note = note;
        // Role and company are switches on the draft: off sends an empty string, on sends the
        // suggestion's own text. The note is sent as written, even when empty.
        const Suggestion update = draft.applied(s);
        QCOMPARE(update.note, note);
        QTEST(update.role, "expectRole");
        QTEST(update.company, "expectCompany");
        QTEST(update.addTags, "expectTags");
        QTEST(update.contactId, "expectContact");
        QTEST(update.firstName, "expectFirst");
        // Id and batch must come through unchanged, as they tie the edited update to its stored
        // suggestion.
        QCOMPARE(update.id, s.id);
        QCOMPARE(update.batch, s.batch);
    }

    // The flag adds the on-device model to the sentence for a batch read on this computer. Once a
    // source is set, its name takes over and the flag makes no difference, as the call with true
    // shows.
    void explanation()
    {
        ReviewPageModel m = model();
        QCOMPARE(m.explanation(false),
            QStringLiteral("Read on this computer. Nothing changes until you apply it."));
        QCOMPARE(m.explanation(true),
            QStringLiteral(
                "Read on this computer by the on-device model. Nothing changes until you apply it."));
        m.batch.source = QStringLiteral("Claude");
        QCOMPARE(m.explanation(true),
            QStringLiteral("Claude suggested these. Nothing changes until you apply it."));
        QCOMPARE(ReviewPageModel::footer(), QStringLiteral("Ctrl+Return applies · Ctrl+Z undoes afterwards"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestReviewPageModel)
} // namespace tst_reviewpagemodel
#include "tst_reviewpagemodel.moc"
