/*
 * Converts history entries between database rows and Interaction values, and gives each kind its
 * stored text, its display texts and its symbol name. columnNames() sets one column order that
 * decode() reads in and values() binds in, so the three change together. Both decode() and
 * kindFromStoredValue() work from the list in allKinds(), while the text itself comes from
 * storedValue(). The stored texts are fixed; the labels and phrases go through translation.
 */
#include "store/interaction.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct InteractionTexts
{
    // Gives a plain struct a static tr(). The struct's name is the translation context, so after a
    // rename, lookups would miss the translations filed under the old name.
    Q_DECLARE_TR_FUNCTIONS(InteractionTexts)
};

} // namespace

const QStringList &Interaction::columnNames()
{
    // Allocated once and not freed, so the reference stays valid even while other static objects
    // are destroyed at exit.
    static const QStringList &columns = *new QStringList {
        QStringLiteral("id"),
        QStringLiteral("contactId"),
        QStringLiteral("date"),
        QStringLiteral("kind"),
        QStringLiteral("note"),
        QStringLiteral("link"),
        QStringLiteral("source"),
    };
    return columns;
}

Interaction Interaction::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    // Braced initialisers run left to right, which ties each call to its column; the arguments of
    // a function call would have no such fixed order.
    return Interaction {
        .id = column.optionalInteger(),
        .contactId = column.integer(),
        .date = column.date(),
        .kind = column.enumeration(allKinds()),
        .note = column.text(),
        .link = column.text(),
        .source = column.text(),
    };
}

db::Arguments Interaction::values() const
{
    // Must follow columnNames() by hand: note, link and source are all strings, so swapping two of
    // them would still compile and put the text in the wrong column.
    return {
        db::optionalIntegerValue(id),
        contactId,
        db::dateValue(date),
        storedValue(kind),
        note,
        link,
        source,
    };
}

const QList<Interaction::Kind> &Interaction::allKinds()
{
    // A kind left out here would still be written by storedValue(), but kindFromStoredValue()
    // would not find it again.
    static const QList<Kind> &kinds = *new QList<Kind> {
        Kind::sharedLink,
        Kind::text,
        Kind::email,
        Kind::call,
        Kind::meeting,
        Kind::intro,
        Kind::other,
    };
    return kinds;
}

QString storedValue(Interaction::Kind kind)
{
    switch (kind) {
    case Interaction::Kind::sharedLink:
        return QStringLiteral("shared-link");
    case Interaction::Kind::text:
        return QStringLiteral("text");
    case Interaction::Kind::email:
        return QStringLiteral("email");
    case Interaction::Kind::call:
        return QStringLiteral("call");
    case Interaction::Kind::meeting:
        return QStringLiteral("meeting");
    case Interaction::Kind::intro:
        return QStringLiteral("intro");
    case Interaction::Kind::other:
        return QStringLiteral("other");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QString();
}

std::optional<Interaction::Kind> Interaction::kindFromStoredValue(const QString &storedValue)
{
    for (const Kind kind : allKinds()) {
        // The parameter hides the function of the same name, hence the "::". Searching through
        // storedValue() keeps one table of texts for both directions.
        if (::storedValue(kind) == storedValue)
            return kind;
    }
    return std::nullopt;
}

QString Interaction::label(Kind kind)
{
    switch (kind) {
    case Kind::sharedLink:
        return InteractionTexts::tr("Shared a link");
    case Kind::text:
        return InteractionTexts::tr("Text");
    case Kind::email:
        return InteractionTexts::tr("Email");
    case Kind::call:
        return InteractionTexts::tr("Call");
    case Kind::meeting:
        return InteractionTexts::tr("Met up");
    case Kind::intro:
        return InteractionTexts::tr("Intro");
    case Kind::other:
        // Leaves the switch, so a value outside the enumerators is also shown as "Other".
        break;
    }
    return InteractionTexts::tr("Other");
}

QString Interaction::withArticle(Kind kind)
{
    // Whole phrases are translated rather than an article put before label(), so a translation can
    // word each one freely.
    switch (kind) {
    case Kind::sharedLink:
        return InteractionTexts::tr("a shared link");
    case Kind::email:
        return InteractionTexts::tr("an email");
    case Kind::intro:
        return InteractionTexts::tr("an intro");
    case Kind::other:
        return InteractionTexts::tr("a touch");
    case Kind::text:
        return InteractionTexts::tr("a text");
    case Kind::call:
        return InteractionTexts::tr("a call");
    case Kind::meeting:
        break;
    }
    // The meeting's label in lower case, as it has always read.
    return InteractionTexts::tr("a met up");
}

QString Interaction::symbol(Kind kind)
{
    switch (kind) {
    case Kind::sharedLink:
        return QStringLiteral("link");
    case Kind::text:
        return QStringLiteral("message");
    case Kind::email:
        return QStringLiteral("envelope");
    case Kind::call:
        return QStringLiteral("phone");
    case Kind::meeting:
        return QStringLiteral("person.2");
    case Kind::intro:
        return QStringLiteral("hands.clap");
    case Kind::other:
        break;
    }
    return QStringLiteral("checkmark");
}
