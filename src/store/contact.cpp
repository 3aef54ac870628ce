#include "store/contact.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"
#include <QCollator>
#include <QCoreApplication>
#include <QLocale>

namespace {

// The texts a person reads, translated under this name.
struct ContactTexts
{
    Q_DECLARE_TR_FUNCTIONS(ContactTexts)
};

} // namespace

const QStringList &Contact::columnNames()
{
    static const QStringList &columns = *new QStringList {
        QStringLiteral("id"),
        QStringLiteral("firstName"),
        QStringLiteral("lastName"),
        QStringLiteral("phone"),
        QStringLiteral("email"),
        QStringLiteral("company"),
        QStringLiteral("role"),
        QStringLiteral("city"),
        QStringLiteral("metEvent"),
        QStringLiteral("metDate"),
        QStringLiteral("metContext"),
        QStringLiteral("notes"),
        QStringLiteral("tags"),
        QStringLiteral("circles"),
        QStringLiteral("links"),
        QStringLiteral("cadenceDays"),
        QStringLiteral("createdAt"),
        QStringLiteral("isSample"),
        QStringLiteral("touchClockFrom"),
    };
    return columns;
}

Contact Contact::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return Contact {
        .id = column.optionalInteger(),
        .firstName = column.text(),
        .lastName = column.text(),
        .phone = column.text(),
        .email = column.text(),
        .company = column.text(),
        .role = column.text(),
        .city = column.text(),
        .metEvent = column.text(),
        .metDate = column.text(),
        .metContext = column.text(),
        .notes = column.text(),
        .tags = column.stringList(),
        .circles = column.stringList(),
        .links = column.stringList(),
        .cadenceDays = column.integer(),
        .createdAt = column.date(),
        .isSample = column.boolean(),
        .touchClockFrom = column.optionalDate(),
    };
}

db::Arguments Contact::values() const
{
    return {
        db::optionalIntegerValue(id),
        firstName,
        lastName,
        phone,
        email,
        company,
        role,
        city,
        metEvent,
        metDate,
        metContext,
        notes,
        db::stringListValue(tags),
        db::stringListValue(circles),
        db::stringListValue(links),
        cadenceDays,
        db::dateValue(createdAt),
        db::booleanValue(isSample),
        db::optionalDateValue(touchClockFrom),
    };
}

namespace {

// Joins the non-empty parts; nothing is trimmed, so a text of spaces counts.
QString joinNonEmpty(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(separator);
}

const QString middleDot = QStringLiteral(" \u00B7 ");

} // namespace

QString Contact::fullName() const
{
    const QString name = joinNonEmpty({ firstName, lastName }, QStringLiteral(" "));
    return name.isEmpty() ? ContactTexts::tr("(no name)") : name;
}

QString Contact::workLine() const
{
    return joinNonEmpty({ role, company }, middleDot);
}

QString Contact::metLine() const
{
    return joinNonEmpty({ metEvent, metDate }, middleDot);
}

QCollator Contact::nameCollator()
{
    // The C locale's collator compares code units and ignores numeric mode;
    // such a process still wants digits by value, so it gets the neutral
    // (root-like) English order instead.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool Contact::nameOrder(const Contact &a, const Contact &b)
{
    // Making a collator is costly; one per thread serves every comparison.
    thread_local const QCollator collator = nameCollator();
    return collator.compare(a.fullName(), b.fullName()) < 0;
}
