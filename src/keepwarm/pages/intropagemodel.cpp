/*
 * Turns one introduction on the board, named by its key, into the values its page shows. make()
 * finds the introduction, reads each side's answer from the marks in the network snapshot, and
 * matches the waiting handoffs to the introduction and to each side's ask. From these it settles
 * what sits under each name, then which control leads, and last the texts and state of the primary
 * button. The order matters: the lead needs both sides filled in, and the button needs both
 * answers. No page state is kept between calls, so a changed board or clock needs a new model.
 */
#include "keepwarm/pages/intropagemodel.h"

#include "keepwarm/agetexts.h"
#include "people/routeopener.h"
#include "store/callname.h"
#include "store/ideamark.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// The texts a person reads, translated under this name.
struct IntroPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(IntroPageTexts)
};

// Takes the first match in list order and looks at no handoff's age, so whatever the caller passes
// counts as waiting.
std::optional<Handoffs::Handoff> pendingAt(
    const QList<Handoffs::Handoff> &pending, const Handoffs::Place &place)
{
    for (const Handoffs::Handoff &handoff : pending) {
        if (handoff.matches(place))
            return handoff;
    }
    return std::nullopt;
}

// Two absent ids do not make a leading side: a side leads only by the id it has.
bool sameId(const std::optional<qint64> &x, const std::optional<qint64> &y)
{
    return x && y && *x == *y;
}

} // namespace

std::optional<IntroIdea> IntroPageModel::find(const KeepWarmBoard &board, const QString &key)
{
    // An introduction's key names its two people, so the board's list (which can be very long) is
    // looked through by their ids without making each idea; the key of the one found is checked.
    static const QRegularExpression shape(QStringLiteral("^intro:(-?\\d+)-(-?\\d+)$"));
    const QRegularExpressionMatch match = shape.match(key);
    bool lowOk = false;
    bool highOk = false;
    // An id too large for 64 bits leaves its flag false, as does a key of another shape. The zeros
    // are then not compared, and ideas are made one by one and checked by key alone.
    const qint64 low = match.hasMatch() ? match.captured(1).toLongLong(&lowOk) : 0;
    const qint64 high = match.hasMatch() ? match.captured(2).toLongLong(&highOk) : 0;
    const IntroList &intros = board.intros;
    for (qsizetype i = 0; i < intros.size(); ++i) {
        if (lowOk && highOk) {
            // The pair is sorted before comparing, so people 12 and 7 match "intro:7-12", while
            // "intro:12-7" finds nobody. A pair lacking an id is passed over here.
            const auto [a, b] = intros.people(i);
            if (!a || !b || std::min(*a, *b) != low || std::max(*a, *b) != high)
                continue;
        }
        IntroIdea idea = intros.at(i);
        if (idea.key == key)
            return idea;
    }
    return std::nullopt;
}

IntroPageModel::Answer IntroPageModel::answer(
    const Network &network, const QString &introKey, const Contact &person, QDateTime *askedAt)
{
    // The mark is looked up by the person's id, so someone without one has no answer to find.
    if (!person.id)
        return Answer::notAsked;
    const auto mark = network.ideaMarks.constFind(IntroIdea::askKey(introKey, *person.id));
    if (mark == network.ideaMarks.cend())
        return Answer::notAsked;
    switch (mark->state) {
    case IdeaMark::State::agreed:
        return Answer::agreed;
    case IdeaMark::State::declined:
        return Answer::declined;
    // Only this case writes askedAt; with the other answers the caller's value stays as it was.
    default:
        if (askedAt)
            *askedAt = mark->at;
        return Answer::asked;
    }
}

std::optional<IntroPageModel> IntroPageModel::make(const KeepWarmBoard &board, const QString &key,
    const QList<Handoffs::Handoff> &pending, bool justConfirmed, bool canEmail, const QDateTime &now,
    const std::optional<QString> &region, const Keys &keys)
{
    std::optional<IntroIdea> found = find(board, key);
    // Both people are dereferenced below, so an idea missing either one gives no page.
    if (!found || !found->a || !found->b)
        return std::nullopt;
    IntroPageModel m;
    m.idea = *found;
    const Contact &a = *m.idea.a;
    const Contact &b = *m.idea.b;
    m.title = IntroPageTexts::tr("%1 & %2").arg(callName(a), callName(b));
    m.score = m.idea.score;
    m.reasons = m.idea.reasons;
    m.introHandoff = pendingAt(pending, Handoffs::Place::keepWarm(KeepWarmItem::intro(m.idea.key)));
    m.justConfirmed = justConfirmed;
    m.canEmail = canEmail;

    const std::array<const Contact *, 2> people { &a, &b };
    for (int i = 0; i < 2; ++i) {
        Side &side = m.sides[i];
        side.person = *people[i];
        side.answer = answer(board.network, m.idea.key, side.person, &side.askedAt);
        if (side.answer == Answer::asked)
            side.askedText = IntroPageTexts::tr("asked %1").arg(daysAgoText(side.askedAt, now));
        if (side.person.id)
            side.waiting = pendingAt(pending, Handoffs::Place::introAsk(m.idea.key, *side.person.id));
        // The other side is the other of the pair, by position: two people without ids are still two.
        const Contact &other = i == 0 ? b : a;
        side.askMessage = m.idea.askMessage(side.person);
        // The ask's subject goes out with the drafted line, English as the line is.
        side.subject = QStringLiteral("An intro to ") + callName(other) + u'?'; // untranslated: drafted
        side.routes
            = RouteOpener::offeredHere(SendRoute::routes(side.person, side.askMessage, side.subject, region));
        const QString first = callName(side.person);
        side.question = IntroPageTexts::tr("What did %1 say?").arg(first);
        side.yesHelp = IntroPageTexts::tr("%1 would like the intro").arg(first);
        side.yesAccessible = IntroPageTexts::tr("Yes, %1 would like the intro").arg(first);
        side.noHelp = IntroPageTexts::tr("%1 passed: sets the intro aside (%2 undoes)").arg(first, keys.undo);
        side.noAccessible = IntroPageTexts::tr("No, %1 passed").arg(first);
        // A waiting ask comes before the recorded answer: a side already marked as asked whose
        // line still waits shows the prompt, not the question.
        if (side.waiting)
            side.under = Under::prompt;
        else if (side.answer == Answer::notAsked)
            side.under = Under::sendBar;
        else if (side.answer == Answer::asked)
            side.under = Under::question;
        else
            side.under = Under::nothing;
    }
    m.bothAgreed = m.sides[0].answer == Answer::agreed && m.sides[1].answer == Answer::agreed;

    // Who leads: the introduction's own prompt; else the first waiting ask that names one person;
    // else nothing while the Messages history's confirmation shows; else the first side not asked.
    if (!m.introHandoff) {
        // Side a's waiting ask is taken before b's, and only that one is examined. If it names
        // several people, the choice falls through to the branch below.
        std::optional<Handoffs::Handoff> firstWaiting
            = m.sides[0].waiting ? m.sides[0].waiting : m.sides[1].waiting;
        if (firstWaiting && firstWaiting->contactIds.size() == 1) {
            m.leadId = firstWaiting->contactIds.first();
        } else if (!justConfirmed) {
            for (const Side &side : m.sides) {
                if (side.answer == Answer::notAsked) {
                    // The search ends at the first side not asked even if that person has no id;
                    // leadId then stays empty and neither side leads.
                    m.leadId = side.person.id;
                    break;
                }
            }
        }
    }
    for (Side &side : m.sides)
        side.leads = sameId(side.person.id, m.leadId);
    // Even with both agreed, a waiting ask that names one person sets leadId and so holds the
    // primary button back.
    m.primaryLeads = m.bothAgreed && !m.introHandoff && !m.leadId && !justConfirmed;
    // A waiting introduction leaves leadId empty, and the primary leads only without a leadId, so
    // these cases do not compete. A leadId that is neither side's leaves the lead at none.
    if (m.introHandoff)
        m.lead = Lead::introPrompt;
    else if (m.sides[0].leads)
        m.lead = Lead::sideA;
    else if (m.sides[1].leads)
        m.lead = Lead::sideB;
    else if (m.primaryLeads)
        m.lead = Lead::primary;

    m.introduction = m.idea.introMessage();
    m.introText = m.introduction.subject + QStringLiteral("\n\n") + m.introduction.body;
    m.notReady = !m.bothAgreed;
    m.primaryLabel = canEmail ? IntroPageTexts::tr("Email the Intro") : IntroPageTexts::tr("Copy the Intro");
    m.primarySymbol = canEmail ? QStringLiteral("envelope") : QStringLiteral("doc.on.doc");
    m.primaryEnabled = m.bothAgreed;
    if (!m.bothAgreed)
        m.primaryHelp = IntroPageTexts::tr("Once both say yes");
    else if (canEmail)
        m.primaryHelp = IntroPageTexts::tr("One email to both of them — you press Send");
    else
        m.primaryHelp = IntroPageTexts::tr("Copies it for a group chat with both of them");
    // Without e-mail the primary button is itself the copy, so a separate one shows only beside
    // the e-mail button.
    m.showsCopy = m.bothAgreed && canEmail;
    m.copyHelp = IntroPageTexts::tr("Copy the introduction (%1)").arg(keys.copy);
    m.dismissHelp = IntroPageTexts::tr("Won’t suggest these two again (%1 brings it back)").arg(keys.undo);
    m.openA = IntroPageTexts::tr("Open %1").arg(callName(a));
    m.openB = IntroPageTexts::tr("Open %1").arg(callName(b));
    return m;
}
