#include "ideas/projectfits.h"

#include "ideas/enginepool.h"
#include "ideas/textreading.h"
#include "keepwarm/stablesorted.h"

#include <cmath>
#include <optional>
#include <vector>

ProjectFits::Found ProjectFits::find(const QList<PersonDigest> &people, const QList<Project> &projects,
    const QHash<qint64, QDateTime> &lastTouch, const QHash<QString, IdeaMark> &marks,
    const DaysSince &daysSince)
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
    for (const Project &project : projects) {
        if (project.status != Project::Status::active || !project.id)
            continue;
        const qint64 id = *project.id;
        const SharedRecord<Project> sharedProject(project);
        const QString askText
            = project.isEvent && !project.need.isEmpty() ? project.need : project.name + u' ' + project.need;
        Pass asks = forProject(sharedProject, askText, allTags, people, marks, hasRealPeople, daysSince,
            lastTouch, QStringLiteral("ask:"), shared);
        result.asked.insert(id, asks.done);
        if (project.isEvent) {
            const Pass invites = forProject(sharedProject, project.name + u' ' + project.audience, allTags,
                people, marks, hasRealPeople, daysSince, lastTouch, QStringLiteral("invite:"), shared);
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
    const QString &prefix, std::vector<SharedRecord<Contact>> &shared)
{
    const Project &project = sharedProject.get();
    Pass pass;
    const OrderedMap concepts = TextReading::concepts(text, allTags);
    const QStringList words = TextReading::keywords(text).items;
    const QString keyStart = prefix + QString::number(*project.id) + u':';
    // Each person is read on the engine's threads into their own slot; the
    // lists are then gathered in people order.
    std::vector<std::optional<ProjectFit>> fits(size_t(people.size()));
    std::vector<char> done(size_t(people.size()), 0);
    parallelFor(people.size(), [&](qsizetype index) {
        const PersonDigest &person = people[index];
        const QString key = keyStart + QString::number(person.id);
        const auto mark = marks.constFind(key);
        bool picked = false;
        if (mark != marks.cend() && mark->state == IdeaMark::State::done) {
            done[size_t(index)] = 1;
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

        int score = offer.score;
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
        if (person.contact.cadenceDays >= 1) {
            const auto touched = lastTouch.constFind(person.id);
            const QDateTime last = touched != lastTouch.cend() ? touched.value() : person.contact.createdAt;
            const double days = daysSince(last);
            if (days > double(person.contact.cadenceDays)) {
                score += 4;
                if (touched == lastTouch.cend())
                    reasons.append(QStringLiteral("never contacted since meeting"));
                else
                    reasons.append(QStringLiteral("no touch in %1 days").arg(qint64(std::floor(days))));
            }
        }
        if (picked)
            reasons.prepend(QStringLiteral("you added them"));
        // Each person's slot is only ever touched by the thread reading that person.
        SharedRecord<Contact> &record = shared[size_t(index)];
        if (record.isNull())
            record = person.contact;
        fits[size_t(index)] = ProjectFit { key, sharedProject, record, score, reasons, picked };
    });
    for (qsizetype index = 0; index < people.size(); ++index) {
        if (done[size_t(index)])
            pass.done.append(people[index].contact);
        else if (fits[size_t(index)])
            pass.fits.append(std::move(*fits[size_t(index)]));
    }
    pass.fits = stableSorted(std::move(pass.fits), [](const ProjectFit &a, const ProjectFit &b) {
        if (a.picked != b.picked)
            return a.picked;
        return a.score > b.score;
    });
    return pass;
}
