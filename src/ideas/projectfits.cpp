#include "ideas/projectfits.h"

#include "ideas/enginepool.h"
#include "ideas/textreading.h"
#include "keepwarm/stablesorted.h"

#include <QMutexLocker>
#include <QSet>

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
    std::vector<SharedRecord<Contact>> shared(size_t(people.size()));
    std::optional<QMutexLocker<QMutex>> lock;
    if (kept) {
        lock.emplace(&kept->mutex);
        // Only the passes of this run's projects are kept.
        QSet<QString> current;
        for (const Project &project : projects) {
            if (project.status == Project::Status::active && project.id) {
                current.insert(QStringLiteral("ask:") + QString::number(*project.id));
                current.insert(QStringLiteral("invite:") + QString::number(*project.id));
            }
        }
        kept->passes.removeIf([&current](const auto &pass) { return !current.contains(pass.key()); });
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
        Pass asks = forProject(sharedProject, askText, allTags, people, marks, hasRealPeople, daysSince,
            lastTouch, QStringLiteral("ask:"), shared, keptPass(QStringLiteral("ask:")));
        result.asked.insert(id, asks.done);
        if (project.isEvent) {
            const Pass invites = forProject(sharedProject, project.name + u' ' + project.audience, allTags,
                people, marks, hasRealPeople, daysSince, lastTouch, QStringLiteral("invite:"), shared,
                keptPass(QStringLiteral("invite:")));
            result.invites.insert(id, invites.fits);
            result.invited.insert(id, invites.done);
            QSet<qint64> invitees;
            for (const ProjectFit &fit : invites.fits)
                invitees.insert(fit.contact->id.value_or(0));
            QList<ProjectFit> kept;
            for (const ProjectFit &fit : std::as_const(asks.fits)) {
                if (fit.picked || !invitees.contains(fit.contact->id.value_or(0)))
                    kept.append(fit);
            }
            asks.fits = kept;
        }
        result.fits.insert(id, asks.fits);
    }
    return result;
}

ProjectFits::Pass ProjectFits::forProject(const SharedRecord<Project> &sharedProject, const QString &text,
    const QSet<QString> &allTags, const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks,
    bool hasRealPeople, const DaysSince &daysSince, const QHash<qint64, QDateTime> &lastTouch,
    const QString &prefix, std::vector<SharedRecord<Contact>> &shared, KeptPass *kept)
{
    const Project &project = sharedProject.get();
    Pass pass;
    const bool sameInputs = kept && kept->project == project && kept->text == text
        && kept->hasRealPeople == hasRealPeople && (kept->marks.isSharedWith(marks) || kept->marks == marks)
        && kept->allTags == allTags;
    const OrderedMap concepts = TextReading::concepts(text, allTags);
    const QStringList words = TextReading::keywords(text).items;
    const QString keyStart = prefix + QString::number(*project.id) + u':';
    // Each person is read on the engine's threads into their own slot, or
    // taken from the last run; the lists are then gathered in people order.
    std::vector<Reading> readings(size_t(people.size()));
    std::vector<std::optional<ProjectFit>> fresh(size_t(people.size()));
    parallelFor(people.size(), [&](qsizetype index) {
        const PersonDigest &person = people[index];
        Reading &reading = readings[size_t(index)];
        if (sameInputs && person.made != 0) {
            // The people are in id order, as the last run's readings are.
            const auto found = std::lower_bound(kept->readings.cbegin(), kept->readings.cend(), person.id,
                [](const Reading &r, qint64 id) { return r.id < id; });
            if (found != kept->readings.cend() && found->id == person.id && found->made == person.made) {
                reading = *found;
                return;
            }
        }
        reading.id = person.id;
        reading.made = person.made;
        const QString key = keyStart + QString::number(person.id);
        const auto mark = marks.constFind(key);
        bool picked = false;
        if (mark != marks.cend() && mark->state == IdeaMark::State::done) {
            reading.outcome = Reading::Outcome::done;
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
        const TextReading::Offer offer = TextReading::offer(concepts, words, person);
        if (offer.score < 7 && !picked)
            return;

        QStringList reasons;
        for (const TextReading::Hit &hit : offer.hits) {
            QString reason;
            if (hit.byTag) {
                reason = QStringLiteral("tagged ") + hit.tag;
            } else {
                reason = person.contact.role.trimmed();
                if (reason.isEmpty())
                    reason = person.contact.company.trimmed();
            }
            if (TextReading::singular(hit.term) != TextReading::singular(hit.tag))
                reason += QStringLiteral(", for the ") + hit.term;
            reasons.append(reason);
        }
        QStringList unexplained;
        for (const QString &word : offer.matched) {
            bool explained = false;
            for (const TextReading::Hit &hit : offer.hits) {
                if (word == TextReading::singular(hit.term) || word == hit.tag) {
                    explained = true;
                    break;
                }
            }
            if (!explained)
                unexplained.append(word);
        }
        if (!unexplained.isEmpty())
            reasons.append(QStringLiteral("mentions ") + unexplained.mid(0, 3).join(QStringLiteral(", ")));
        // Each person's slot is only ever touched by the thread reading that person.
        SharedRecord<Contact> &record = shared[size_t(index)];
        if (record.isNull())
            record = person.contact;
        reading.outcome = Reading::Outcome::fit;
        fresh[size_t(index)] = ProjectFit { key, sharedProject, record, offer.score, reasons, picked };
    });
    std::vector<ProjectFit> keptFits;
    for (qsizetype index = 0; index < people.size(); ++index) {
        Reading &reading = readings[size_t(index)];
        if (reading.outcome == Reading::Outcome::done) {
            pass.done.append(people[index].contact);
            continue;
        }
        if (reading.outcome != Reading::Outcome::fit)
            continue;
        const std::optional<ProjectFit> &made = fresh[size_t(index)];
        keptFits.push_back(made ? *made : kept->fits[size_t(reading.fit)]);
        reading.fit = int(keptFits.size()) - 1;
        // What the moment adds: points and a reason for a person overdue a touch.
        ProjectFit fit = keptFits.back();
        const PersonDigest &person = people[index];
        if (person.contact.cadenceDays >= 1) {
            const auto touched = lastTouch.constFind(person.id);
            const QDateTime last = touched != lastTouch.cend() ? touched.value() : person.contact.createdAt;
            const double days = daysSince(last);
            if (days > double(person.contact.cadenceDays)) {
                fit.score += 4;
                if (touched == lastTouch.cend())
                    fit.reasons.append(QStringLiteral("never contacted since meeting"));
                else
                    fit.reasons.append(QStringLiteral("no touch in %1 days").arg(qint64(std::floor(days))));
            }
        }
        if (fit.picked)
            fit.reasons.prepend(QStringLiteral("you added them"));
        pass.fits.append(std::move(fit));
    }
    if (kept) {
        kept->project = project;
        kept->text = text;
        kept->hasRealPeople = hasRealPeople;
        kept->marks = marks;
        kept->allTags = allTags;
        kept->readings = std::move(readings);
        kept->fits = std::move(keptFits);
    }
    pass.fits = stableSorted(std::move(pass.fits), [](const ProjectFit &a, const ProjectFit &b) {
        if (a.picked != b.picked)
            return a.picked;
        return a.score > b.score;
    });
    return pass;
}
