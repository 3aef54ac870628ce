// Names and titles too wide for their place are cut after a whole word, never inside one.

#include "support/testmain.h"
#include "ui/views/appfonts.h"
#include "ui/views/wordelision.h"

#include <QTest>

namespace tst_wordelision {

class TestWordElision : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutAfterAWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("room"); // the text whose width the place has
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "Priya Raman"
                              << "Priya Raman"
                              << "Priya Raman";
        QTest::newRow("a name") << "Priya Raman"
                                << "Priya Ram…"
                                << "Priya…";
        QTest::newRow("a title") << "Harbor Founders Night"
                                 << "Harbor Founders Nig…"
                                 << "Harbor Founders…";
        // With room for "Lucia & No…" the cut falls inside the last name. Stopping after the whole
        // part before it would leave "Lucia &…", so the row expects the dangling mark to go as
        // well.
        QTest::newRow("a joining mark goes too") << "Lucia & Nora"
                                                 << "Lucia & No…"
                                                 << "Lucia…";
        QTest::newRow("one long word is cut where it must be") << "Supercalifragilistic"
                                                               << "Supercal…"
                                                               << "Supercal…";
    }

    void cutAfterAWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, room);
        QFETCH(QString, shown);
        const QFontMetrics metrics(uiFont(13));
        // The room is measured in the same font as the text, so the rows carry no pixel widths:
        // "Priya Ram…" gives a place that cuts the surname after three letters.
        const int width = metrics.horizontalAdvance(room);
        const QString elided = elidedAtWord(metrics, text, width);
        // The long-word row alone has one and the same cut text as room and shown. In the row
        // "fits" the two are equal too, but without an ellipsis, so it takes the literal
        // comparison below.
        if (shown.endsWith(QStringLiteral("…")) && shown == room) {
            // A first word cut inside: as wide as the place allows.
            QCOMPARE(elided, metrics.elidedText(text, Qt::ElideRight, width));
        } else {
            QCOMPARE(elided, shown);
        }
        // Dropping back to a word may leave space over, but must not overrun the place.
        QVERIFY(metrics.horizontalAdvance(elided) <= width);
    }
};

VELKA_TEST_WIDGETS_MAIN(TestWordElision)
} // namespace tst_wordelision
#include "tst_wordelision.moc"
