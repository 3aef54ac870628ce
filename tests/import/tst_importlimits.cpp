#include "import/importlimits.h"
#include "store/contactfield.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_importlimits {

// The text of a row that the named field holds (a tag or circle is the row's one word of that kind).
QString &fieldOf(ParsedRow &row, const QString &name)
{
    Contact &c = row.contact;
    const QHash<QString, QString *> texts { { QStringLiteral("raw name"), &row.rawName },
        { QStringLiteral("first name"), &c.firstName }, { QStringLiteral("last name"), &c.lastName },
        { QStringLiteral("phone"), &c.phone }, { QStringLiteral("email"), &c.email },
        { QStringLiteral("company"), &c.company }, { QStringLiteral("role"), &c.role },
        { QStringLiteral("city"), &c.city }, { QStringLiteral("met event"), &c.metEvent },
        { QStringLiteral("met date"), &c.metDate }, { QStringLiteral("met context"), &c.metContext },
        { QStringLiteral("notes"), &c.notes } };
    if (name == QLatin1String("tag")) {
        c.tags.resize(1);
        return c.tags.first();
    }
    if (name == QLatin1String("circle")) {
        c.circles.resize(1);
        return c.circles.first();
    }
    return *texts.value(name);
}

class TestImportLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("cut");
        QTest::newRow("short enough") << QStringLiteral("Ann") << 3 << QStringLiteral("Ann");
        QTest::newRow("cut with an ellipsis") << QStringLiteral("Annabel") << 4 << QStringLiteral("Ann…");
        // Never between the halves of a surrogate pair, nor between a letter and its accent.
        QTest::newRow("an emoji") << QStringLiteral("ab😀cd") << 4 << QStringLiteral("ab…");
        QTest::newRow("a combining accent") << QStringLiteral("abe\u0301cd") << 4 << QStringLiteral("ab…");
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, cut);
        QCOMPARE(ImportLimits::cut(text, length), text != cut);
        QCOMPARE(text, cut);
    }

    // Every text of a read person fits its limit; the row says whether anything was cut.
    void aRowFitsItsLimits()
    {
        ParsedRow row;
        row.rawName = QString(5000, u'n');
        row.contact.firstName = QString(5000, u'f');
        row.contact.metEvent = QString(20 * 1000 * 1000, u'w');
        row.contact.metContext = QString(9000, u'c');
        row.contact.notes = QString(300 * 1000, u'x');
        row.contact.links = { QStringLiteral("https://example.org/") + QString(3000, u'p'),
            QStringLiteral("https://example.org/ann") };
        QVERIFY(ImportLimits::fit(row));
        QCOMPARE(row.rawName.size(), ImportLimits::fieldLength);
        QCOMPARE(row.contact.firstName.size(), ImportLimits::fieldLength);
        QCOMPARE(row.contact.metEvent.size(), ImportLimits::fieldLength);
        QCOMPARE(row.contact.metContext.size(), ImportLimits::contextLength);
        QCOMPARE(row.contact.notes.size(), ImportLimits::noteLength);
        QCOMPARE(row.contact.links, QStringList { QStringLiteral("https://example.org/ann") });

        ParsedRow fine;
        fine.contact.firstName = QStringLiteral("Ann");
        fine.contact.notes = QString(ImportLimits::noteLength, u'x');
        QVERIFY(!ImportLimits::fit(fine));
        QCOMPARE(fine.contact.notes.size(), ImportLimits::noteLength);
    }

    // Every text of a read person has its limit and loses its control characters, each field on its
    // own, so no field can fall out of the limits unnoticed.
    void everyFieldHasItsLimit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("oneLine"); // line breaks and tabs become spaces
        for (const char *field : { "raw name", "first name", "last name", "phone", "email", "company", "role",
                 "city", "met event", "met date", "tag", "circle" })
            QTest::newRow(field) << QString::fromLatin1(field) << int(ImportLimits::fieldLength) << true;
        QTest::newRow("met context") << QStringLiteral("met context") << int(ImportLimits::contextLength)
                                     << false;
        QTest::newRow("notes") << QStringLiteral("notes") << int(ImportLimits::noteLength) << false;
    }

    void everyFieldHasItsLimit()
    {
        QFETCH(QString, field);
        QFETCH(int, limit);
        QFETCH(bool, oneLine);
        ParsedRow longRow;
        fieldOf(longRow, field) = QString(limit + 5000, u'a');
        QVERIFY(ImportLimits::fit(longRow));
        QCOMPARE(fieldOf(longRow, field).size(), limit);
        QVERIFY(fieldOf(longRow, field).endsWith(QChar(0x2026)));

        ParsedRow controls;
        fieldOf(controls, field) = QStringLiteral("An\u0007n\u0000 L\u001Bee\tx\ny");
        ImportLimits::fit(controls);
        QCOMPARE(fieldOf(controls, field),
            oneLine ? QStringLiteral("Ann Lee x y") : QStringLiteral("Ann Lee\tx\ny"));
    }

    // Control characters never reach a stored value: one-line values read them as spaces or drop
    // them, notes keep their line feeds and tabs.
    void controlsAreTakenOut()
    {
        ParsedRow row;
        row.rawName = QStringLiteral("Ann\u0000 Lee");
        row.contact.firstName = QStringLiteral("A\u0000nn");
        row.contact.email = QStringLiteral("ann@exa\u0000mple.org\u001B");
        row.contact.company = QStringLiteral("Acme\tLabs\r\nEast");
        row.contact.notes = QStringLiteral("one\r\ntwo\rthree\tfour\u0007\u0000");
        row.contact.links = { QStringLiteral("https://example.org/\u0000x") };
        ImportLimits::fit(row);
        QCOMPARE(row.rawName, QStringLiteral("Ann Lee"));
        QCOMPARE(row.contact.firstName, QStringLiteral("Ann"));
        QCOMPARE(row.contact.email, QStringLiteral("ann@example.org"));
        QCOMPARE(row.contact.company, QStringLiteral("Acme Labs  East"));
        QCOMPARE(row.contact.notes, QStringLiteral("one\ntwo\nthree\tfour"));
        QVERIFY(row.contact.links.isEmpty());
    }

    // Every field of a person is held to the limit the field table gives it.
    void everyFieldIsHeldToItsLimit_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(ContactField::all().size()); ++i)
            QTest::newRow(qPrintable(ContactField::all().at(size_t(i)).column)) << i;
    }

    void everyFieldIsHeldToItsLimit()
    {
        QFETCH(int, index);
        const ContactField &field = ContactField::all().at(size_t(index));
        const QString tooLong = QStringLiteral("one\ntwo ") + QString(ImportLimits::noteLength, u'a');
        Contact c;
        if (field.text)
            c.*field.text = tooLong;
        else
            c.*field.list = QStringList { tooLong };
        QVERIFY(ImportLimits::fit(c));
        if (field.limit == ContactField::Limit::link) {
            QVERIFY((c.*field.list).isEmpty());
            return;
        }
        const QString fitted = field.text ? c.*field.text : (c.*field.list).value(0);
        switch (field.limit) {
        case ContactField::Limit::oneLine:
            QCOMPARE(fitted.size(), ImportLimits::fieldLength);
            QVERIFY(fitted.startsWith(QStringLiteral("one two ")));
            break;
        case ContactField::Limit::context:
            QCOMPARE(fitted.size(), ImportLimits::contextLength);
            QVERIFY(fitted.startsWith(QStringLiteral("one\ntwo ")));
            break;
        case ContactField::Limit::note:
            QCOMPARE(fitted.size(), ImportLimits::noteLength);
            QVERIFY(fitted.startsWith(QStringLiteral("one\ntwo ")));
            break;
        case ContactField::Limit::link:
            break;
        }
        QVERIFY(fitted.endsWith(QChar(0x2026)));
    }
};

VELKA_TEST_GUILESS_MAIN(TestImportLimits)
} // namespace tst_importlimits
#include "tst_importlimits.moc"
