/*
 * Builds an introduction's keys and message texts, and compares and hashes ideas by content. The
 * texts and the hash read a missing person as one shared blank contact, so they work without
 * either record. Equality compares the people's records rather than their pointers, so ideas from
 * separate runs can be equal.
 */
#include "ideas/introidea.h"

#include "ideas/callname.h"

// The ids may come in either order: 9 and 4, like 4 and 9, give "intro:4-9", so a mark on the pair
// is found from both sides.
QString IntroIdea::makeKey(qint64 first, qint64 second)
{
    return QStringLiteral("intro:%1-%2").arg(std::min(first, second)).arg(std::max(first, second));
}

QString IntroIdea::askKey(const QString &introKey, qint64 personId)
{
    return QStringLiteral("introAsk:") + introKey + u':' + QString::number(personId);
}

QString IntroIdea::workAside(const Contact &contact)
{
    QStringList parts;
    const QString role = contact.role.trimmed();
    const QString company = contact.company.trimmed();
    if (!role.isEmpty())
        parts.append(role);
    if (!company.isEmpty())
        parts.append(company);
    if (parts.isEmpty())
        return {};
    return QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
}

namespace {

const Contact &orBlank(const std::shared_ptr<const Contact> &contact)
{
    // One blank serves the whole program, so the reference returned outlives the call. For a real
    // contact the reference lasts only as long as its record does.
    static const Contact blank = [] {
        Contact none;
        none.createdAt = QDateTime();
        return none;
    }();
    return contact ? *contact : blank;
}

bool sameContact(const std::shared_ptr<const Contact> &x, const std::shared_ptr<const Contact> &y)
{
    // The same record, or two missing ones, are equal without comparing contacts; one missing
    // record alone makes the ideas differ.
    if (x == y)
        return true;
    return x && y && *x == *y;
}

} // namespace

QString IntroIdea::askMessage(const Contact &person) const
{
    const Contact &first = orBlank(a);
    const Contact &second = orBlank(b);
    // Every id but a's selects a, so person must be one of the idea's two people for the question
    // to make sense.
    const Contact &other = person.id == first.id ? second : first;
    return QStringLiteral("Hey ") + callName(person) + QStringLiteral("! Would you like an intro to ")
        + other.fullName() + workAside(other) + QStringLiteral("? ")
        + QStringLiteral("I think you two would get on. Happy to connect you if so, and no worries if not.");
}

IntroIdea::Message IntroIdea::introMessage() const
{
    const Contact &first = orBlank(a);
    const Contact &second = orBlank(b);
    const QString aName = callName(first);
    const QString bName = callName(second);
    Message message;
    message.subject = aName + QStringLiteral(" <> ") + bName;
    const QStringList paragraphs = {
        QStringLiteral("Hi ") + aName + QStringLiteral(" and ") + bName + u'!',
        QStringLiteral("You both said you’d like to meet, so here you are."),
        aName + QStringLiteral(", meet ") + bName + workAside(second) + QStringLiteral(". ") + bName
            + QStringLiteral(", meet ") + aName + workAside(first) + u'.',
        QStringLiteral("I’ll let you take it from here!"),
    };
    message.body = paragraphs.join(QStringLiteral("\n\n"));
    return message;
}

bool operator==(const IntroIdea &x, const IntroIdea &y)
{
    return x.key == y.key && x.score == y.score && x.reasons == y.reasons && x.why == y.why
        && sameContact(x.a, y.a) && sameContact(x.b, y.b);
}

size_t qHash(const IntroIdea &idea, size_t seed)
{
    // A missing person and a blank one hash alike though they compare unequal. That is only a
    // collision: equal ideas still get equal hashes.
    return qHashMulti(seed, idea.key, orBlank(idea.a), orBlank(idea.b), idea.score, idea.reasons, idea.why);
}
