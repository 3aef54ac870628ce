#pragma once

// A project fit whose reasons read as the given texts, for tests of what shows them. A fit keeps
// its reasons as codes over its project's words; the texts are read back into those: "you added
// them" (picked), "tagged X" or "tagged X, for the Y" (a concept carried as a tag), "mentions a,
// b" (words of the project's text), "no touch in N days" and "never contacted since meeting" (the
// moment); any other text is the person's role, read from their work. They must come in the
// order a fit gives them: added, concepts, mentions, the moment.

#include "ideas/projectfit.h"

#include <QStringList>

#include <vector>

inline ProjectFit fitWithReasons(ProjectFit fit, const QStringList &texts)
{
    FitReasons::Words words;
    std::vector<quint32> codes;
    FitReasons::Moment moment = FitReasons::Moment::none;
    qint64 days = 0;
    fit.picked = false;
    const QString tagged = QStringLiteral("tagged ");
    const QString mentions = QStringLiteral("mentions ");
    const QString purpose = QStringLiteral(", for the ");
    const QString noTouch = QStringLiteral("no touch in ");
    for (const QString &text : texts) {
        if (text == QLatin1String("you added them")) {
            fit.picked = true;
        } else if (text == QLatin1String("never contacted since meeting")) {
            moment = FitReasons::Moment::neverContacted;
        } else if (text.startsWith(noTouch) && text.endsWith(QLatin1String(" days"))) {
            moment = FitReasons::Moment::overdue;
            days = text.mid(noTouch.size(), text.size() - noTouch.size() - 5).toLongLong();
        } else if (text.startsWith(mentions)) {
            for (const QString &word : text.mid(mentions.size()).split(QStringLiteral(", "))) {
                codes.push_back(FitReasons::mentions(words.keywords.size()));
                words.keywords.append(word);
            }
        } else if (text.startsWith(tagged)) {
            const QString rest = text.mid(tagged.size());
            const qsizetype cut = rest.indexOf(purpose);
            const QString tag = cut < 0 ? rest : rest.left(cut);
            codes.push_back(FitReasons::tagged(words.concepts.count()));
            words.concepts.set(tag, cut < 0 ? tag : rest.mid(cut + purpose.size()));
        } else {
            codes.push_back(FitReasons::byWork(words.concepts.count()));
            const QString work = QStringLiteral("work%1").arg(words.concepts.count());
            words.concepts.set(work, work);
            Contact person = fit.contact;
            person.role = text;
            fit.contact = person;
        }
    }
    fit.why = FitReasons::of(words, codes);
    fit.why.setMoment(moment, days);
    return fit;
}
