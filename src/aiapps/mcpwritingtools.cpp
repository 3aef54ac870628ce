// The two tools that change things: log_touch writes one touch the user can undo, suggest_updates
// leaves suggestions for the user to review. Both obey the switch that makes Velka read-only to AI
// apps, and both read a day the same way.

#include "aiapps/aiappslog.h"
#include "aiapps/assistantlookup.h"
#include "aiapps/assistantpages.h"
#include "aiapps/mcpsession.h"
#include "history/deleteloggedtouch.h"
#include "platform/clock.h"
#include "platform/graphemes.h"
#include "platform/whenfinished.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "store/outsidetext.h"
#include "store/store.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

namespace {

// Longest note of a logged touch, in characters.
constexpr qsizetype touchNoteLimit = 1000;
// A touch may be dated less than 366 days (from that day's noon) before now.
constexpr qint64 oldestTouchSeconds = 31'622'400;
// Most updates one call may suggest.
constexpr qsizetype updateLimit = 25;

// The limits on the texts of one suggested update, in characters after trimming.
constexpr qsizetype aboutLimit = 80;
constexpr qsizetype quoteLimit = 1000;
constexpr qsizetype noteLimit = 1000;
constexpr qsizetype workLimit = 100;
constexpr qsizetype nameLimit = 60;
constexpr qsizetype whereLimit = 100;
// Tags past the tenth are left out of the suggestion without an error, while more than updateLimit
// updates refuse the whole call.
constexpr qsizetype tagCountLimit = 10;
constexpr qsizetype tagLimit = 40;

// A missing member reads as undefined, so it gives none just as a null, a number or an object
// does. An empty string is still a string and comes back as present, a difference that
// where_you_met depends on below.
std::optional<QString> textMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Trimming comes first, so blanks around the text don't use up the limit and a text of nothing but
// blanks counts as empty.
QString cut(const QString &text, qsizetype limit)
{
    return graphemePrefix(text.trimmed(), limit);
}

// The kinds an AI app may name; introductions and shared links are Velka's own.
std::optional<Interaction::Kind> acceptedKind(const QString &raw)
{
    const std::optional<Interaction::Kind> kind = Interaction::kindFromStoredValue(raw);
    if (!kind || *kind == Interaction::Kind::intro || *kind == Interaction::Kind::sharedLink)
        return std::nullopt;
    return kind;
}

// The search holds the store by reference and must not outlive it; both callers build it as a
// temporary argument of findPerson.
Assistant::PeopleSearch searchOf(const Store &store)
{
    return [&store](const QString &text) { return MCPSession::searchPeople(text, store); };
}

} // namespace

// Reads the pieces between hyphens as year, month and day, in that order: "2024-05-07" gives 2024,
// 5 and 7, and the result is noon of that day in the system's time zone. A piece that wholeNumber
// rejects isn't counted, so a date with one unreadable part has two numbers left and is refused.
std::optional<QDateTime> MCPSession::parseDay(const QString &text)
{
    QList<qint64> numbers;
    for (const QString &piece : text.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> number = Assistant::wholeNumber(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    // QDate takes int, and a bigger number would wrap in the cast and could land on a real date:
    // 4294969320 would become the year 2024.
    for (qint64 number : numbers) {
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    // The calendar takes no month 13 or day 40: such a day is no day.
    const QDate day(int(numbers.at(0)), int(numbers.at(1)), int(numbers.at(2)));
    if (!day.isValid())
        return std::nullopt;
    // Noon stays clear of the clock changes that, in some time zones, make midnight of a day not
    // exist.
    const QDateTime noon(day, QTime(12, 0), QTimeZone::systemTimeZone());
    if (!noon.isValid())
        return std::nullopt;
    return noon;
}

// Without a date the touch happened now. None means that a date was given and refused, so callers
// must answer with touchDateFailure and not fall back on now.
std::optional<QDateTime> MCPSession::touchDate(const std::optional<QString> &date, const QDateTime &now)
{
    if (!date || date->isEmpty())
        return now;
    const std::optional<QDateTime> day = parseDay(*date);
    if (!day)
        return std::nullopt;
    // parseDay built its day in the system's zone, so today must be taken in that zone too; near
    // midnight another zone could already have a different date.
    const QDate today = now.toTimeZone(QTimeZone::systemTimeZone()).date();
    // The limit is 366 times 86,400 seconds, counted from the day's noon. On the 366th day after a
    // touch its date is still accepted at 10:00, two hours short of the limit, and refused from
    // 12:00 on. For today before noon the difference is negative and passes.
    if (day->date() > today || day->secsTo(now) >= oldestTouchSeconds)
        return std::nullopt;
    // Today becomes the present moment, because noon would lie in the future during the morning.
    return day->date() == today ? now : *day;
}

QString MCPSession::touchDateFailure()
{
    return QStringLiteral("date must be YYYY-MM-DD, today or up to a year ago.");
}

void MCPSession::undoLoggedTouch(Store &store, qint64 id)
{
    deleteLoggedTouch(store, id);
}

// Refuses first and writes last: each check that fails answers through done and returns, so
// nothing is stored for a call that is turned down. Once the write has been handed to the store,
// the answer comes from the continuation, after this method may have returned.
void MCPSession::logTouch(const QJsonObject &arguments, std::function<void(QJsonObject)> done)
{
    const QString appName = m_client ? m_client->name : QString();
    if (!canLog()) {
        done(toolResult(
            QStringLiteral(
                "Logging touches is turned off for AI apps in Velka → Settings → AI Apps. Velka is "
                "read-only to ")
                + appName + QStringLiteral(" until the person turns it on."),
            true));
        return;
    }
    // The shared pointer keeps this network alive for the whole lookup, even if the store moves on
    // to another one.
    const std::shared_ptr<const Network> network = m_store->network();
    Contact person;
    try {
        person = Assistant::findPerson(
            personArgument(arguments.value(QStringLiteral("person"))), *network, searchOf(*m_store));
    } catch (const Assistant::Failure &failure) {
        done(toolResult(failure.description(), true));
        return;
    }
    // A touch has no default kind, unlike a suggested update: a missing kind goes through the same
    // check as an empty text.
    const std::optional<Interaction::Kind> kind
        = acceptedKind(textMember(arguments, QStringLiteral("kind")).value_or(QString()));
    if (!kind) {
        done(toolResult(QStringLiteral("kind must be text, email, call, meeting, or other."), true));
        return;
    }
    const QDateTime now = Clock::now();
    const std::optional<QDateTime> date = touchDate(textMember(arguments, QStringLiteral("date")), now);
    if (!date) {
        done(toolResult(touchDateFailure(), true));
        return;
    }
    const QString note
        = cut(textMember(arguments, QStringLiteral("note")).value_or(QString()), touchNoteLimit);
    // The insert needs the contact's id, and the id is optional, so it has to be checked before it
    // is dereferenced below.
    if (!person.id) {
        done(toolResult(Assistant::Failure::notFound(person.fullName()).description(), true));
        return;
    }

    // Plain values for the lambdas, which copy them: the write and its continuation can run when
    // the arguments and locals of this call are gone.
    const qint64 contactId = *person.id;
    const Interaction::Kind touchKind = *kind;
    const QDateTime when = *date;
    QFuture<qint64> written = m_store->write<qint64>([=](db::Connection &connection) {
        return Store::insertInteraction(connection, contactId, when, touchKind, note, QString(), appName);
    });
    // The touch, the notice and the undo step happen even when the app hangs up meanwhile; only the
    // answer is then dropped (by the caller).
    QPointer<Store> store = m_store.data();
    // A copy, so the notice and the undo step don't have to reach back into the session's member
    // later.
    const Host host = m_host;
    whenFinished(written, m_store.data(), [=](QFuture<qint64> finished) {
        qint64 id = 0;
        try {
            // A write that failed rethrows its exception here, so neither the notice nor the undo
            // step comes about for a touch that wasn't stored.
            id = finished.result();
        } catch (...) {
            const QString sentence = failureSentence(std::current_exception());
            qCWarning(lcAiapps).noquote() << "Logging a touch for" << appName << "failed:" << sentence;
            done(toolResult(sentence, true));
            return;
        }
        const QString label = Interaction::label(touchKind);
        if (host.showNotice) {
            host.showNotice(isolatedOutsideText(appName) + QStringLiteral(" logged ")
                + Interaction::withArticle(touchKind) + QStringLiteral(" with ")
                + isolatedOutsideText(person.fullName()) + QStringLiteral(". ") + host.undoKeys
                + QStringLiteral(" undoes."));
        }
        // The undo step may be used long after this call. It holds the guarded pointer, which
        // turns null when the store is destroyed, and the step then does nothing.
        if (host.registerUndo) {
            host.registerUndo(
                QStringLiteral("Log ") + label + QStringLiteral(" with ") + person.firstName, [store, id] {
                    if (store)
                        undoLoggedTouch(*store, id);
                });
        }
        done(toolResult(QStringLiteral("Logged ") + Interaction::withArticle(touchKind)
                + QStringLiteral(" with ") + person.fullName() + QStringLiteral(" on ")
                + Assistant::dayDate(when) + QLatin1Char('.'),
            false));
    });
}

// Faults of the whole call (switch, list, date) refuse it at once, while a fault in one update
// only adds a line to errors. The good updates are stored together, and the answer is an error
// only when none was left or storing failed.
void MCPSession::suggestUpdates(const QJsonObject &arguments, std::function<void(QJsonObject)> done)
{
    const QString appName = m_client ? m_client->name : QString();
    if (!canLog()) {
        done(toolResult(
            QStringLiteral("Changes from AI apps are turned off in Velka → Settings → AI Apps. Velka is "
                           "read-only to ")
                + appName + QStringLiteral(" until the person turns them on."),
            true));
        return;
    }
    // A missing list, or a value that is no array, is treated as an empty list and gets the same
    // answer.
    const QJsonValue updatesValue = arguments.value(QStringLiteral("updates"));
    const QJsonArray updates = updatesValue.isArray() ? updatesValue.toArray() : QJsonArray();
    if (updates.isEmpty()) {
        done(toolResult(QStringLiteral("Pass at least one update."), true));
        return;
    }
    if (updates.size() > updateLimit) {
        done(toolResult(QStringLiteral("At most %1 updates at a time.").arg(updateLimit), true));
        return;
    }
    // One reading of the clock serves the whole call, so its suggestions share date and creation
    // time.
    const QDateTime now = Clock::now();
    const std::optional<QDateTime> date = touchDate(textMember(arguments, QStringLiteral("date")), now);
    if (!date) {
        done(toolResult(touchDateFailure(), true));
        return;
    }
    const QString about = cut(textMember(arguments, QStringLiteral("about")).value_or(QString()), aboutLimit);
    // Ties together the suggestions of one call; each call gets a new one.
    const QString batch = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const std::shared_ptr<const Network> network = m_store->network();

    QStringList errors;
    // Grows in step with suggestions: the name at an index belongs to the suggestion at that
    // index, so both are appended together at the end of the loop body.
    QStringList names;
    QList<Suggestion> suggestions;
    for (qsizetype i = 0; i < updates.size(); ++i) {
        const QString number = QString::number(i + 1);
        // Only records the reason, counting updates from 1; the caller must still continue to skip
        // the item.
        const auto fail = [&](const QString &why) {
            errors.append(QStringLiteral("Update ") + number + QStringLiteral(": ") + why);
        };
        // One item that is no update is named, and the others still go.
        if (!updates.at(i).isObject()) {
            fail(QStringLiteral("each update must be an object with person or new_person."));
            continue;
        }
        const QJsonObject update = updates.at(i).toObject();
        Suggestion suggestion;
        suggestion.batch = batch;
        suggestion.source = appName;
        suggestion.about = about;
        suggestion.date = *date;
        suggestion.createdAt = now;
        // The kind that stays when the update names none or an empty one.
        suggestion.kind = Interaction::Kind::meeting;
        suggestion.excerpt = cut(textMember(update, QStringLiteral("quote")).value_or(QString()), quoteLimit);
        suggestion.note = cut(textMember(update, QStringLiteral("note")).value_or(QString()), noteLimit);
        suggestion.role = cut(textMember(update, QStringLiteral("role")).value_or(QString()), workLimit);
        suggestion.company
            = cut(textMember(update, QStringLiteral("company")).value_or(QString()), workLimit);
        const QJsonValue tags = update.value(QStringLiteral("add_tags"));
        if (tags.isArray()) {
            const QJsonArray list = tags.toArray();
            // One tag that isn't a string drops the whole list: "friend" and 3 together add no
            // tag, and the rest of the update goes on.
            if (std::all_of(list.begin(), list.end(), [](const QJsonValue &tag) { return tag.isString(); })) {
                for (qsizetype t = 0; t < list.size() && t < tagCountLimit; ++t)
                    suggestion.addTags.append(cut(list.at(t).toString(), tagLimit));
            }
        }

        const std::optional<QString> kind = textMember(update, QStringLiteral("kind"));
        if (kind && !kind->isEmpty()) {
            const std::optional<Interaction::Kind> accepted = acceptedKind(*kind);
            if (!accepted) {
                fail(QStringLiteral("kind must be meeting, call, text, email, or other."));
                continue;
            }
            suggestion.kind = *accepted;
        }

        QString name;
        const QJsonValue newPerson = update.value(QStringLiteral("new_person"));
        // When an update has both, new_person wins and person isn't looked at.
        if (newPerson.isObject()) {
            const QJsonObject someone = newPerson.toObject();
            suggestion.firstName
                = cut(textMember(someone, QStringLiteral("first_name")).value_or(QString()), nameLimit);
            suggestion.lastName
                = cut(textMember(someone, QStringLiteral("last_name")).value_or(QString()), nameLimit);
            const std::optional<QString> where = textMember(someone, QStringLiteral("where_you_met"));
            // Only a missing where_you_met falls back on the call's about text; one given as empty
            // stays empty.
            suggestion.metEvent = where ? cut(*where, whereLimit) : about;
            // Tested after cut, so a first name made of blanks is missing too.
            if (suggestion.firstName.isEmpty()) {
                fail(QStringLiteral("new_person needs a first_name."));
                continue;
            }
            // Only a name with a last name is compared with the known contacts, ignoring case. A
            // new person with just a first name goes through even when somebody else has that
            // first name.
            if (!suggestion.lastName.isEmpty()) {
                const QString wanted = suggestion.name().toLower();
                const auto known = std::find_if(network->contacts.cbegin(), network->contacts.cend(),
                    [&](const Contact &contact) { return contact.fullName().toLower() == wanted; });
                if (known != network->contacts.cend()) {
                    fail(suggestion.name() + QStringLiteral(" is already in Velka (id ")
                        + QString::number(known->id.value_or(-1))
                        + QStringLiteral("); pass them as person instead."));
                    continue;
                }
            }
            name = suggestion.name() + QStringLiteral(" (new)");
        } else {
            try {
                const Contact person = Assistant::findPerson(
                    personArgument(update.value(QStringLiteral("person"))), *network, searchOf(*m_store));
                suggestion.contactId = person.id;
                // Set before the id is checked, because the message for a contact without an id
                // needs the name.
                name = person.fullName();
            } catch (const Assistant::Failure &failure) {
                fail(failure.description());
                continue;
            }
            if (!suggestion.contactId) {
                fail(Assistant::Failure::notFound(name).description());
                continue;
            }
        }
        // Has to come after the fields, the kind and the person are filled in, since it judges the
        // finished suggestion.
        if (suggestion.changesNothing()) {
            errors.append(QStringLiteral("Update ") + number + QStringLiteral(" doesn’t change anything."));
            continue;
        }
        suggestions.append(suggestion);
        names.append(name);
    }

    // The list of updates wasn't empty and each one ends up in errors or in suggestions, so errors
    // has at least one line here.
    if (suggestions.isEmpty()) {
        done(toolResult(errors.join(QLatin1Char('\n')), true));
        return;
    }
    const Host host = m_host;
    whenFinished(m_store->addSuggestions(suggestions), m_store.data(), [=](QFuture<QList<qint64>> finished) {
        try {
            // The new ids aren't needed; waiting serves to rethrow the exception of a failed
            // write.
            finished.waitForFinished();
        } catch (...) {
            const QString sentence = failureSentence(std::current_exception());
            qCWarning(lcAiapps).noquote() << "Storing suggestions from" << appName << "failed:" << sentence;
            done(toolResult(sentence, true));
            return;
        }
        const qsizetype count = suggestions.size();
        if (host.showNotice) {
            host.showNotice(isolatedOutsideText(appName) + QStringLiteral(" suggested updates for ")
                + (count == 1 ? isolatedOutsideText(names.first())
                              : QString::number(count) + QStringLiteral(" people"))
                + QStringLiteral(". Review them in Keep Warm."));
        }
        QString answer = QStringLiteral("Sent ") + QString::number(count) + QStringLiteral(" update")
            + (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" to Velka for review (")
            + names.join(QStringLiteral(", "))
            + QStringLiteral("). Nothing changes until the person applies them in Velka.");
        // A partly accepted call still counts as a success. Of three updates with a bad second
        // one, the answer says that 2 were sent and then lists "Update 2: " with its reason,
        // numbered as the app sent them.
        if (!errors.isEmpty())
            answer += QStringLiteral("\nNot sent:\n") + errors.join(QLatin1Char('\n'));
        done(toolResult(answer, false));
    });
}
