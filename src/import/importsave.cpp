// Saving an import: the write steps of ContactImport, run in one write transaction.

#include "ideas/matcher.h"
#include "import/cards/importlog.h"
#include "import/contactimport.h"
#include "import/importgate.h"
#include "keepwarm/jobchangeidea.h"
#include "people/circles.h"
#include "platform/clock.h"
#include "store/contacttidy.h"
#include "store/linkforms.h"
#include "store/profilechange.h"
#include "store/samplenetwork.h"
#include "store/store.h"
#include "store/table.h"

#include <QPromise>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace ContactImport {

// Works in two passes: the people are prepared and inserted first, and their event circles are
// added afterwards, because that step needs the new ids and the whole table.
Summary save(db::Connection &connection, const QList<Contact> &people, const Options &options)
{
    Summary summary;
    // The sample network goes only when real people come in.
    if (options.replaceSample && !people.isEmpty())
        summary.replacedSample = SampleNetwork::removeIfPresent(connection);

    const QDateTime importTime = Clock::now();
    // The first reminders of a large import are spread over up to half the target, so they do not
    // all fall due on one day.
    const qsizetype count = people.size();
    // With 200 people and a cadence of 90 days the spread is 45 days, and the person at position
    // 47 starts 47 % 45 = 2 days after the import. The floor of 1 keeps that remainder from
    // dividing by zero at a cadence of 1.
    const qsizetype spread = std::max<qsizetype>(1, std::min<qsizetype>(count, options.cadenceDays / 2));
    const bool staggered = count != 1 && options.cadenceDays > 0;

    QList<Contact> added;
    added.reserve(count);
    for (qsizetype position = 0; position < count; ++position) {
        Contact person = people.at(position);
        // An id or sample mark that came with the person is dropped, as they go in as a new, real
        // contact.
        person.id.reset();
        person.isSample = false;
        person.createdAt = importTime;
        person.cadenceDays = options.cadenceDays;
        person.touchClockFrom = staggered
            ? std::optional<QDateTime>(importTime.addSecs((position % spread) * 86400))
            : std::nullopt;
        // Added before tidied(), so the suggested tags pass through it too.
        if (options.suggestTags)
            person.tags.append(Matcher::suggestedTags(person));
        const qsizetype linksBefore = person.links.size();
        person = tidied(person);
        // One link more after tidying, with an email that yields a website, is counted as a site
        // taken from the email.
        if (person.links.size() > linksBefore && LinkForms::websiteFromEmail(person.email))
            ++summary.websitesFromEmail;
        added.append(person);
    }
    // insertRows() must leave an id in each person, since the loop below dereferences it.
    insertRows(connection, added);
    summary.ids.reserve(count);
    for (const Contact &person : std::as_const(added))
        summary.ids.append(*person.id);

    const QSet<qint64> newIds(summary.ids.cbegin(), summary.ids.cend());
    const QHash<qint64, QStringList> circles
        = Circles::addEventCircles(Table<Contact>::fetchAll(connection), newIds);
    QSet<QString> gained;
    for (auto entry = circles.cbegin(); entry != circles.cend(); ++entry) {
        std::optional<Contact> person = Table<Contact>::fetchOne(connection, entry.key());
        if (!person)
            continue;
        person->circles = entry.value();
        Table<Contact>::update(connection, *person);
        // Takes the last circle as the one gained, which relies on addEventCircles() putting it at
        // the end. The set keeps an event shared by many people from being listed twice.
        if (!entry.value().isEmpty())
            gained.insert(entry.value().last());
    }
    summary.eventCircles = QStringList(gained.cbegin(), gained.cend());
    // A QSet has no fixed order, so the names are sorted to come out the same each time.
    std::sort(summary.eventCircles.begin(), summary.eventCircles.end());
    return summary;
}

// Each update reads its contact afresh, so a second update for the same person is compared with
// the result of the first. Contacts that are gone, samples and updates that change nothing are
// skipped and not counted.
int applyJobUpdates(db::Connection &connection, const QList<JobUpdate> &updates, const QDateTime &at)
{
    int applied = 0;
    for (const JobUpdate &update : updates) {
        std::optional<Contact> stored = Table<Contact>::fetchOne(connection, update.contactID);
        if (!stored || stored->isSample)
            continue;
        Contact candidate = *stored;
        candidate.company = update.company;
        candidate.role = update.role;
        // What isJobChange() returns is stored, not the raw update, so it has the last word on
        // both fields.
        const std::optional<NewWork> work = isJobChange(*stored, candidate);
        if (!work)
            continue;
        ProfileChange change;
        // The old company and role are recorded before the contact is overwritten below.
        change.contactId = update.contactID;
        change.oldCompany = stored->company;
        change.oldRole = stored->role;
        change.newCompany = work->company;
        change.newRole = work->role;
        change.date = at;
        Table<ProfileChange>::insert(connection, change);
        stored->company = work->company;
        stored->role = work->role;
        Table<Contact>::update(connection, *stored);
        ++applied;
    }
    return applied;
}

QFuture<Summary> importContacts(const Store &store, const QList<Contact> &people, const Options &options,
    const QList<JobUpdate> &jobUpdates)
{
    std::shared_ptr<ImportGate::Ticket> ticket = ImportGate::tryEnter();
    if (!ticket) {
        qCWarning(lcImport) << "An import was refused while another was being saved";
        // The refusal travels in a future that has already failed, so the caller meets Busy the
        // same way as an error of the write itself, and the store is not touched.
        QPromise<Summary> refused;
        refused.start();
        refused.setException(std::make_exception_ptr(ImportGate::Busy()));
        refused.finish();
        return refused.future();
    }
    // The ticket goes with the write and opens the gate as the write ends, done or failed, before
    // the caller hears of it.
    return store.write<Summary>([people, options, jobUpdates, ticket](db::Connection &connection) {
        // Not left to the ticket's destructor, since the captured copy may live on after this
        // call.
        const auto release = qScopeGuard([&ticket] { ticket->release(); });
        try {
            Summary summary = save(connection, people, options);
            summary.jobChanges = applyJobUpdates(connection, jobUpdates, Clock::now());
            return summary;
        } catch (const std::exception &error) {
            // untranslated: logged
            qCWarning(lcImport) << "The import of" << people.size() << "people and" << jobUpdates.size()
                                << "job updates failed:" << error.what();
            // Passed on after logging, so that a failed import does not look like a finished one.
            throw;
        }
    });
}

} // namespace ContactImport
