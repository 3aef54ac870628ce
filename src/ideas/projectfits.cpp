#include "ideas/projectfits.h"

#include "ideas/enginepool.h"
#include "ideas/textreading.h"

#include <QMutexLocker>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

ProjectFits::Found ProjectFits::find(const QList<PersonDigest> &people, const QList<Project> &projects,
    const QHash<qint64, QDateTime> &lastTouch, const QHash<QString, IdeaMark> &marks,
    const DaysSince &daysSince, Kept *kept)
{
    QSet<QString> allTags;
    bool hasRealPeople = false;
    for (const PersonDigest &person : people) {
        for (const QString &tag : person.tags)
            allTags.insert(tag);
        if (!person.contact.isSample)
            hasRealPeople = true;
    }
    Found result;
    auto records = std::make_shared<std::vector<SharedRecord<Contact>>>(size_t(people.size()));
    std::optional<QMutexLocker<QMutex>> lock;
    if (kept) {
        lock.emplace(&kept->mutex);
        // Only the passes this run makes are kept: a kept pass names its places by the last
        // run's people.
        QSet<QString> current;
        for (const Project &project : projects) {
            if (project.status == Project::Status::active && project.id) {
                current.insert(QStringLiteral("ask:") + QString::number(*project.id));
                if (project.isEvent)
                    current.insert(QStringLiteral("invite:") + QString::number(*project.id));
            }
        }
        kept->passes.removeIf([&current](const auto &pass) { return !current.contains(pass.key()); });
    }
    // Each person's place among the last run's people (in id order, as these are) when their
    // digest is the one the last run read.
    std::vector<qint32> before(size_t(people.size()), -1);
    if (kept) {
        for (qsizetype index = 0; index < people.size(); ++index) {
            const PersonDigest &person = people[index];
            if (person.made == 0)
                continue;
            const auto found = std::lower_bound(kept->ids.cbegin(), kept->ids.cend(), person.id);
            const auto at = found - kept->ids.cbegin();
            if (found != kept->ids.cend() && *found == person.id && kept->made[size_t(at)] == person.made)
                before[size_t(index)] = qint32(at);
        }
    }
    for (const Project &project : projects) {
        if (project.status != Project::Status::active || !project.id)
            continue;
        const qint64 id = *project.id;
        const SharedRecord<Project> sharedProject(project);
        const QString askText
            = project.isEvent && !project.need.isEmpty() ? project.need : project.name + u' ' + project.need;
        const auto keptPass = [kept, id](const QString &prefix) {
            return kept ? &kept->passes[prefix + QString::number(id)] : nullptr;
        };
        const std::vector<SharedRecord<Contact>> *lastRecords
            = kept && kept->records ? kept->records.get() : nullptr;
        Pass asks = forProject(sharedProject, askText, allTags, people, marks, hasRealPeople, daysSince,
            lastTouch, ProjectFit::Kind::ask, records, keptPass(QStringLiteral("ask:")), before, lastRecords);
        result.asked.insert(id, asks.done);
        if (project.isEvent) {
            const Pass invites = forProject(sharedProject, project.name + u' ' + project.audience, allTags,
                people, marks, hasRealPeople, daysSince, lastTouch, ProjectFit::Kind::invite, records,
                keptPass(QStringLiteral("invite:")), before, lastRecords);
            result.invites.insert(id, invites.fits);
            result.invited.insert(id, invites.done);
            QSet<qint64> invitees;
            for (qsizetype index = 0; index < invites.fits.size(); ++index)
                invitees.insert(invites.fits.contactId(index).value_or(0));
            asks.fits = asks.fits.filtered([&invitees](const Contact &contact, bool picked) {
                return picked || !invitees.contains(contact.id.value_or(0));
            });
        }
        result.fits.insert(id, asks.fits);
    }
    if (kept) {
        kept->ids.resize(size_t(people.size()));
        kept->made.resize(size_t(people.size()));
        for (qsizetype index = 0; index < people.size(); ++index) {
            kept->ids[size_t(index)] = people[index].id;
            kept->made[size_t(index)] = people[index].made;
        }
        kept->records = records;
    }
    return result;
}

ProjectFits::Pass ProjectFits::forProject(const SharedRecord<Project> &sharedProject, const QString &text,
    const QSet<QString> &allTags, const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks,
    bool hasRealPeople, const DaysSince &daysSince, const QHash<qint64, QDateTime> &lastTouch,
    ProjectFit::Kind kind, const std::shared_ptr<std::vector<SharedRecord<Contact>>> &records, KeptPass *kept,
    const std::vector<qint32> &before, const std::vector<SharedRecord<Contact>> *lastRecords)
{
    const Project &project = sharedProject.get();
    Pass pass;
    const bool sameWords = kept && kept->words && kept->text == text && kept->allTags == allTags;
    const bool sameInputs = sameWords && kept->project == project && kept->hasRealPeople == hasRealPeople
        && (kept->marks.isSharedWith(marks) || kept->marks == marks)
        && before.size() == size_t(people.size());
    std::shared_ptr<const FitReasons::Words> words;
    if (sameWords) {
        words = kept->words;
    } else {
        auto made = std::make_shared<FitReasons::Words>();
        made->concepts = TextReading::concepts(text, allTags);
        made->keywords = TextReading::keywords(text).items;
        words = std::move(made);
    }
    const OrderedMap &concepts = words->concepts;
    const QStringList &keywords = words->keywords;
    // The run's digests share one table of words, so the pass's words are looked up once.
    const TextReading::Wanted wanted
        = TextReading::wanted(concepts, keywords, people.isEmpty() ? nullptr : people.first().words.get());
    const qint64 projectId = *project.id;

    // Each person is read on the engine's threads into their own slot, or taken from the last
    // run; the fits are then gathered in people order.
    constexpr qint32 freshFit = -3;
    struct Fresh
    {
        int score = 0;
        bool picked = false;
        QVarLengthArray<quint32, 8> codes;
    };
    std::vector<qint32> outcome(size_t(people.size()), noFit);
    std::vector<std::optional<Fresh>> fresh(size_t(people.size()));
    // The people the last run read unchanged keep their outcome in one pass here; only the others
    // go to the engine's threads.
    std::vector<qsizetype> toRead;
    for (qsizetype index = 0; index < people.size(); ++index) {
        if (sameInputs && before[size_t(index)] >= 0)
            outcome[size_t(index)] = kept->places[size_t(before[size_t(index)])];
        else
            toRead.push_back(index);
    }
    parallelFor(qsizetype(toRead.size()), [&](qsizetype k) {
        const qsizetype index = toRead[size_t(k)];
        const PersonDigest &person = people[index];
        qint32 &out = outcome[size_t(index)];
        const auto mark = marks.constFind(ProjectFit::makeKey(kind, projectId, person.id));
        bool picked = false;
        if (mark != marks.cend() && mark->state == IdeaMark::State::done) {
            out = doneFit;
            return;
        }
        if (mark != marks.cend() && mark->state == IdeaMark::State::picked) {
            picked = true;
        } else {
            if (project.isSample && !person.contact.isSample)
                return;
            if (!project.isSample && person.contact.isSample && hasRealPeople)
                return;
            if (mark != marks.cend())
                return;
        }
        const TextReading::Offer offer = TextReading::offer(concepts, keywords, wanted, person);
        if (offer.score < 7 && !picked)
            return;

        Fresh made { offer.score, picked, {} };
        for (const TextReading::Hit &hit : offer.hits) {
            const qsizetype at = concepts.keys.indexOf(hit.tag);
            made.codes.append(hit.byTag ? FitReasons::tagged(at) : FitReasons::byWork(at));
        }
        int mentioned = 0;
        for (const QString &word : offer.matched) {
            bool explained = false;
            for (const TextReading::Hit &hit : offer.hits) {
                if (word == TextReading::singular(hit.term) || word == hit.tag) {
                    explained = true;
                    break;
                }
            }
            if (!explained && mentioned++ < 3)
                made.codes.append(FitReasons::mentions(keywords.indexOf(word)));
        }
        fresh[size_t(index)] = std::move(made);
        out = freshFit;
    });

    // The fits in people order, each with its reasons' codes in this pass's table.
    auto table = std::make_shared<FitReasons::Table>();
    table->words = words;
    const FitList *lastFits = kept ? &kept->fits : nullptr;
    std::vector<FitList::Entry> found;
    for (qsizetype index = 0; index < people.size(); ++index) {
        const qint32 out = outcome[size_t(index)];
        if (out == doneFit) {
            pass.done.append(people[index].contact);
            continue;
        }
        if (out == noFit)
            continue;
        const PersonDigest &person = people[index];
        FitList::Entry fit;
        fit.person = quint32(index);
        fit.first = quint32(table->codes.size());
        SharedRecord<Contact> &record = (*records)[size_t(index)];
        if (out == freshFit) {
            const Fresh &made = *fresh[size_t(index)];
            if (record.isNull())
                record = person.contact;
            fit.score = made.score;
            fit.picked = made.picked;
            table->codes.insert(table->codes.end(), made.codes.cbegin(), made.codes.cend());
        } else {
            // The last run's fit, without what its moment added.
            const FitList::Entry &last = *lastFits->entry(out);
            if (record.isNull())
                record
                    = lastRecords ? (*lastRecords)[size_t(before[size_t(index)])] : lastFits->at(out).contact;
            fit.score = last.score - (last.moment == FitReasons::Moment::none ? 0 : 4);
            fit.picked = last.picked;
            const auto &codes = lastFits->pass()->table->codes;
            table->codes.insert(
                table->codes.end(), codes.cbegin() + last.first, codes.cbegin() + last.first + last.count);
        }
        Q_ASSERT(table->codes.size() - fit.first <= 0xffff);
        fit.count = quint16(table->codes.size() - fit.first);
        // What the moment adds: points and a reason for a person overdue a touch.
        if (person.contact.cadenceDays >= 1) {
            const auto touched = lastTouch.constFind(person.id);
            const QDateTime last = touched != lastTouch.cend() ? touched.value() : person.contact.createdAt;
            const double days = daysSince(last);
            if (days > double(person.contact.cadenceDays)) {
                fit.score += 4;
                if (touched == lastTouch.cend()) {
                    fit.moment = FitReasons::Moment::neverContacted;
                } else {
                    fit.moment = FitReasons::Moment::overdue;
                    fit.days = qint32(qint64(std::floor(days)));
                }
            }
        }
        found.push_back(fit);
    }

    table->codes.shrink_to_fit(); // kept as long as the run's ideas

    // Best first: picked before the rest, then by score, people order kept among equals.
    std::vector<FitList::Entry> ordered(found);
    std::stable_sort(ordered.begin(), ordered.end(), [](const FitList::Entry &a, const FitList::Entry &b) {
        if (a.picked != b.picked)
            return a.picked;
        return a.score > b.score;
    });
    for (size_t at = 0; at < ordered.size(); ++at)
        outcome[ordered[at].person] = qint32(at);
    found = {};
    auto shared = std::make_shared<FitList::Pass>();
    shared->project = sharedProject;
    shared->kind = kind;
    shared->table = std::move(table);
    shared->people = records;
    pass.fits = FitList(std::move(shared), std::move(ordered));
    if (kept) {
        kept->project = project;
        kept->text = text;
        kept->hasRealPeople = hasRealPeople;
        kept->marks = marks;
        kept->allTags = allTags;
        kept->words = std::move(words);
        kept->places = std::move(outcome);
        kept->fits = pass.fits;
    }
    return pass;
}
