#include "support/testmain.h"
#include "window/reviewactions.h"

#include <QTest>

namespace tst_reviewactions {

class TestReviewActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The notice names the people an apply updated as they are called now; someone deleted
    // meanwhile, someone new without a name (whom the store cannot add) and a row the store no
    // longer held are left out, and with nobody left the notice has no gap.
    void notice_data()
    {
        QTest::addColumn<QList<Suggestion>>("updates");
        QTest::addColumn<QString>("notice");
        auto update = [](qint64 row, std::optional<qint64> id, const QString &first) {
            Suggestion s;
            s.id = row;
            s.contactId = id;
            s.firstName = first;
            return s;
        };
        QTest::newRow("one") << QList<Suggestion> { update(1, 1, QString()) }
                             << "Updated Ana. Ctrl+Z undoes.";
        QTest::newRow("known and new")
            << QList<Suggestion> { update(1, 1, QString()), update(2, std::nullopt, " Zoe ") }
            << "Updated Ana and Zoe. Ctrl+Z undoes.";
        QTest::newRow("deleted meanwhile")
            << QList<Suggestion> { update(1, 1, QString()), update(2, 99, QStringLiteral("Gone")),
                   update(3, 2, QString()), update(4, std::nullopt, QStringLiteral("Zoe")) }
            << "Updated Ana, Ben, and Zoe. Ctrl+Z undoes.";
        QTest::newRow("row already gone") << QList<Suggestion> { update(1, 1, QString()),
            update(77, 2, QString()) } << "Updated Ana. Ctrl+Z undoes.";
        QTest::newRow("nobody left") << QList<Suggestion> { update(1, 99, QString()),
            update(2, std::nullopt, "  ") }
                                     << "Updated. Ctrl+Z undoes.";
    }

    void notice()
    {
        QFETCH(QList<Suggestion>, updates);
        Network network;
        Contact ana;
        ana.id = 1;
        ana.firstName = QStringLiteral("Ana");
        Contact ben = ana;
        ben.id = 2;
        ben.firstName = QStringLiteral("Ben");
        network.contacts = { ana, ben };
        // The store applied every row it still held: all but row 77.
        Store::Applied applied;
        for (const Suggestion &update : updates) {
            if (update.id != 77)
                applied.suggestions.append(update);
        }
        QTEST(ReviewActions::appliedNotice(updates, applied, network), "notice");
    }
};

VELKA_TEST_GUI_MAIN(TestReviewActions)
} // namespace tst_reviewactions
#include "tst_reviewactions.moc"
