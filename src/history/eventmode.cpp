/*
 * Decides which calendar event under way counts as the place the user is at, and reads and writes
 * the user's answer about it. setHappening() supplies the events, current() picks one with pick()
 * and qualifies(), chosenName() looks up its stored answer, and banner() turns both into what is
 * drawn. Nothing derived is kept: each query works from the event list, the store's settings and
 * the clock as they are at that moment. choose() writes an answer to the store, and the redraw
 * follows from the store's own change signal, not from the write.
 */
#include "history/eventmode.h"
#include "platform/shorttime.h"

#include "history/automatichistory.h"
#include "history/historylog.h"
#include "ideas/textlines.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/network.h"
#include "store/store.h"
#include "store/whencommitted.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Three hours, compared with the whole length of the event and not with the time left.
const qint64 longEventSeconds = 10800;

// The word boundaries on both sides make only whole words count: "Busy" excludes an event,
// "Business lunch" does not. The hyphen in "check-in" may be left out.
const QRegularExpression &excludedWords()
{
    // untranslated: words of calendar titles, as English calendars write them
    static const QRegularExpression pattern(
        QStringLiteral(R"(\b(out of office|ooo|vacation|holiday|pto|birthday|anniversary|flight|hotel|)"
                       R"(check-?in|check-?out|travel|dentist|doctor|day off|focus|busy|block)\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Singular and plural forms are spelled out because the closing word boundary would otherwise
// reject the plural: "Meetup", "meet-ups" and "Symposia" all match.
const QRegularExpression &gatheringWords()
{
    // untranslated: words of calendar titles, as English calendars write them
    static const QRegularExpression pattern(
        QStringLiteral(R"(\b(conferences?|summits?|meet-?ups?|hackathons?|demo days?|pitch nights?|)"
                       R"(festivals?|expos?|conventions?|retreats?|workshops?|mixers?|networking|)"
                       R"(happy hours?|startup weekend|(startup|tech|design|founders?|innovation) weeks?|)"
                       R"(forums?|symposi(um|a)|fairs?|galas?|socials?|launch part(y|ies)|unconference|)"
                       R"(barcamp|meet and greet)\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Takes the separator and the spaces before the number along with it, so nothing is left dangling:
// "Web Summit - 2025", "Web Summit (2025)" and "Web Summit '25" all leave "Web Summit".
const QRegularExpression &trailingYear()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\s*[-–—:|,(]?\s*('?\d{2}|\d{4})\)?\s*$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &whiteRuns()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\s+)"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// A write started by an undo or a redo: nobody waits for it, a failure is only reported.
template <typename T>
void reportFailure(QFuture<T> write, QObject *context, const QString &what,
    const std::function<void(const QString &)> &failed, std::function<void()> committed = {})
{
    // The generic lambda accepts whatever result the write yields, so one helper serves both
    // setting and removing a row.
    whenCommitted(write, context, &lcHistory, what, failed, [committed](const auto &...) {
        if (committed)
            committed();
    });
}

} // namespace

EventMode::EventMode(Store *store, Defaults *defaults, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_defaults(defaults)
{
    // Either pointer may be null; the object then simply does not follow that source.
    if (m_defaults)
        m_defaults->onChange(AutomaticHistory::calendarKey(), this, [this]() { Q_EMIT changed(); });
    if (m_store) {
        // The store signals every change of its snapshot, not just of settings. The last settings
        // seen are kept in shared state owned by the connection, so the banner is redrawn only
        // when they really differ.
        auto lastSettings = std::make_shared<QHash<QString, QString>>(settings());
        connect(m_store, &Store::networkChanged, this, [this, lastSettings]() {
            const QHash<QString, QString> now = settings();
            if (now == *lastSettings)
                return;
            *lastSettings = now;
            Q_EMIT changed();
        });
    }
}

bool EventMode::qualifies(const CalendarEvent &event, const QDateTime &now)
{
    // The start counts as under way and the end does not, so of two back-to-back events only the
    // later one qualifies at the moment they meet.
    if (!(event.start <= now))
        return false;
    if (!(now < event.end))
        return false;
    // A blank title would give no name to suggest.
    if (trimmedHorizontalSpace(event.title).isEmpty())
        return false;
    // An excluded word wins over a gathering word.
    if (excludedWords().match(event.title).hasMatch())
        return false;
    if (gatheringWords().match(event.title).hasMatch())
        return true;
    // Without a telling word, a place is required as well as length: with a location, 09:00 to
    // 12:00 is 10800 seconds and qualifies, 09:00 to 11:59 does not.
    return event.hasLocation && (event.isAllDay || event.start.secsTo(event.end) >= longEventSeconds);
}

std::optional<CalendarEvent> EventMode::pick(const QList<CalendarEvent> &events, const QDateTime &now)
{
    std::optional<CalendarEvent> chosen;
    for (const CalendarEvent &event : events) {
        if (!qualifies(event, now))
            continue;
        // Latest start first; of equal starts the one listed first.
        if (!chosen || event.start > chosen->start)
            chosen = event;
    }
    return chosen;
}

QString EventMode::suggestedName(const QString &title)
{
    QString name = title;
    // The year goes first, then the white space is tidied: "Web  Summit, 2025" becomes "Web
    // Summit" and then "Web Summit".
    name.remove(trailingYear());
    name.replace(whiteRuns(), QStringLiteral(" "));
    name = trimmedHorizontalSpace(name);
    // A title that is nothing but a year, such as "2025", would end up empty, so it is kept whole.
    if (name.isEmpty())
        return trimmedHorizontalSpace(title);
    return name;
}

QString EventMode::settingKey(const CalendarEvent &event)
{
    return QStringLiteral("eventMode:") + event.id; // untranslated: a key
}

EventMode::Choice EventMode::chosenName(const CalendarEvent &event, const QHash<QString, QString> &settings)
{
    const auto found = settings.constFind(settingKey(event));
    if (found == settings.constEnd())
        return Choice::undecided();
    // A missing row and an empty one differ: the first still prompts, the second keeps the banner
    // hidden.
    if (found->isEmpty())
        return Choice::declined();
    return Choice::named(*found);
}

QString EventMode::undoName(const QString &storedValue)
{
    if (storedValue.isEmpty())
        return tr("Turn Off Event Mode");
    return tr("Use %1").arg(storedValue);
}

std::optional<QString> EventMode::useItName(const std::optional<QString> &naming, const CalendarEvent &event)
{
    // A name field the user has emptied counts as typed, so it yields nothing instead of falling
    // back to the suggestion.
    const QString candidate = naming ? *naming : suggestedName(event.title);
    if (trimmedHorizontalSpace(candidate).isEmpty())
        return std::nullopt;
    return candidate;
}

EventMode::Banner EventMode::banner(const std::optional<CalendarEvent> &event, const Choice &choice)
{
    Banner banner;
    if (!event)
        return banner;
    // The event and the suggested name are filled in even for a declined event, whose state stays
    // hidden.
    banner.event = *event;
    banner.suggestedName = suggestedName(event->title);
    switch (choice.kind) {
    case Choice::Kind::declined:
        break;
    case Choice::Kind::undecided:
        banner.state = Banner::State::prompt;
        banner.label = tr("At %1 today?").arg(banner.suggestedName);
        break;
    case Choice::Kind::named:
        banner.state = Banner::State::named;
        banner.name = choice.name;
        banner.label = tr("Event mode: %1").arg(choice.name);
        // Both values are put in by one arg() call, so a "%2" inside the chosen name is not
        // mistaken for the place of the time.
        banner.help = tr("People you add get %1 as where you met, until %2 or until you turn it off")
                          .arg(choice.name, ShortTime::text(event->end.toLocalTime().time()));
        break;
    }
    return banner;
}

void EventMode::setHappening(const QList<CalendarEvent> &events)
{
    // An unchanged list causes no redraw.
    if (m_happening == events)
        return;
    m_happening = events;
    Q_EMIT changed();
}

QHash<QString, QString> EventMode::settings() const
{
    if (!m_store || !m_store->network())
        return {};
    return m_store->network()->settings;
}

std::optional<CalendarEvent> EventMode::current() const
{
    // A switch that was never set counts as off.
    if (!m_defaults || !m_defaults->boolValue(AutomaticHistory::calendarKey(), false))
        return std::nullopt;
    // The clock is read on each call, so an event drops out once its end is reached, even while
    // m_happening still lists it.
    return pick(m_happening, Clock::now());
}

std::optional<EventMode::Current> EventMode::currentMode() const
{
    const std::optional<CalendarEvent> event = current();
    if (!event)
        return std::nullopt;
    const Choice choice = chosenName(*event, settings());
    if (choice.kind != Choice::Kind::named)
        return std::nullopt;
    return Current { *event, choice.name };
}

EventMode::Banner EventMode::banner() const
{
    const std::optional<CalendarEvent> event = current();
    return banner(event, event ? chosenName(*event, settings()) : Choice::undecided());
}

void EventMode::choose(const CalendarEvent &event, const std::optional<QString> &name, const Context &context,
    std::function<void()> committed)
{
    if (!m_store)
        return;
    const QString key = settingKey(event);
    // The earlier answer must be read before the write, as the undo step restores it.
    const QHash<QString, QString> before = settings();
    const std::optional<QString> noted
        = before.contains(key) ? std::optional<QString>(before.value(key)) : std::nullopt;
    const QString value = name ? name->trimmed() : QString();
    const QString action = undoName(value);

    // The undo stack may keep these steps longer than the store lives, so they hold a guarded
    // pointer and do nothing once it is gone.
    QPointer<Store> store(m_store);
    const auto failed = context.failed;
    const auto registerUndo = context.registerUndo;
    reportFailure(m_store->setSetting(key, value), this, action, failed, [=]() {
        // Registered only after the commit, so a failed write leaves no step to undo. Redo and
        // undo write to the store directly and not through choose(), which would register a
        // further step each time.
        if (registerUndo) {
            registerUndo(
                action,
                [store, key, value, action, failed]() {
                    if (store)
                        reportFailure(store->setSetting(key, value), store, action, failed);
                },
                [store, key, noted, action, failed]() {
                    if (!store)
                        return;
                    // Where no row existed, undo removes the row instead of writing an empty text,
                    // which would mean declined: undoing the first answer brings the prompt back.
                    if (noted)
                        reportFailure(store->setSetting(key, *noted), store, action, failed);
                    else
                        reportFailure(store->removeSetting(key), store, action, failed);
                });
        }
        if (committed)
            committed();
    });
}

#include "moc_eventmode.cpp"
