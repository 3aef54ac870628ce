#include "surfaces/widgetfeed.h"

#include "ideas/introidea.h"
#include "platform/clock.h"
#include "platform/datafolder.h"
#include "platform/graphemes.h"
#include "platform/sharedinstance.h"
#include "store/store.h"
#include "surfaces/widgethost.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr qsizetype coldShown = 3;

// The day's number within the era in the local calendar: 1 for the first of January of year 1.
qint64 dayOfEra(const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    if (!today.isValid())
        return 0;
    return today.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
}

// The introduction of the day: by key order, one place further each day. The board can hold a
// great many, so only the keys are made and only the chosen idea is written out.
std::optional<IntroIdea> introOfTheDay(const IntroList &intros, const QDateTime &now)
{
    const qsizetype count = intros.size();
    if (count == 0)
        return std::nullopt;
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(count));
    for (qsizetype index = 0; index < count; ++index) {
        const auto [a, b] = intros.people(index);
        keys.emplace_back(a && b ? IntroIdea::makeKey(*a, *b) : intros.at(index).key, index);
    }
    const qint64 day = dayOfEra(now);
    const auto chosen = keys.begin() + qsizetype(((day % count) + count) % count);
    // Keys compare character by character, never by the numbers in them.
    std::nth_element(
        keys.begin(), chosen, keys.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    return intros.at(chosen->second);
}

} // namespace

WidgetFeed::WidgetFeed(std::optional<QString> file, WidgetHost *host, QObject *parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_host(host)
    , m_pending(new QTimer(this))
    , m_hourly(new QTimer(this))
{
    if (m_host) {
        m_host->setParent(this);
        // A widget placed or the last one gone: the file follows soon, not only at the next hour.
        connect(m_host, &WidgetHost::placementChanged, this, [this] {
            if (m_store)
                scheduleWrite();
        });
    }
    m_pending->setObjectName(QStringLiteral("widgetWrite"));
    m_pending->setSingleShot(true);
    m_pending->setTimerType(Qt::PreciseTimer);
    connect(m_pending, &QTimer::timeout, this, &WidgetFeed::pendingDue);
    m_hourly->setObjectName(QStringLiteral("widgetHourly"));
    m_hourly->setSingleShot(true);
    connect(m_hourly, &QTimer::timeout, this, &WidgetFeed::hourlyDue);
}

WidgetFeed::~WidgetFeed() = default;

WidgetFeed &WidgetFeed::shared()
{
    if (WidgetFeed *installed = SharedInstance<WidgetFeed>::installed())
        return *installed;
    static WidgetFeed feed(WidgetSnapshot::fileURL(), nullptr); // outside the application
    return feed;
}

void WidgetFeed::start(Store &store, BoardMaker makeBoard)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_storeConnections))
        disconnect(connection);
    m_storeConnections.clear();
    m_store = &store;
    m_makeBoard = std::move(makeBoard);
    // Every real change of the data or the ideas leads to one write, two seconds after the last.
    m_storeConnections.append(connect(&store, &Store::networkChanged, this, &WidgetFeed::scheduleWrite));
    m_storeConnections.append(connect(&store, &Store::ideasChanged, this, &WidgetFeed::scheduleWrite));
    scheduleWrite();
    m_hourlyAt = Clock::now().addMSecs(hourMilliseconds);
    m_hourly->start(int(hourMilliseconds));
}

void WidgetFeed::stop()
{
    m_stopped = true;
    m_pendingAt.reset();
    m_pending->stop();
    m_hourlyAt.reset();
    m_hourly->stop();
    m_written.reset();
    removeSnapshotFile(m_file);
}

void WidgetFeed::removeSnapshotFile()
{
    removeSnapshotFile(WidgetSnapshot::fileURL());
}

void WidgetFeed::removeSnapshotFile(const std::optional<QString> &file)
{
    if (file)
        QFile::remove(*file); // a missing file is fine, and any other failure is tried again later
}

void WidgetFeed::scheduleWrite()
{
    if (m_stopped)
        return;
    m_pendingAt = Clock::now().addMSecs(settleMilliseconds);
    m_pending->start(int(settleMilliseconds));
}

void WidgetFeed::pendingDue()
{
    if (!m_pendingAt)
        return;
    const qint64 left = Clock::now().msecsTo(*m_pendingAt);
    if (left > 0) {
        m_pending->start(int(left));
        return;
    }
    m_pendingAt.reset();
    writeSnapshot();
}

void WidgetFeed::hourlyDue()
{
    if (!m_hourlyAt)
        return;
    const QDateTime now = Clock::now();
    const qint64 left = now.msecsTo(*m_hourlyAt);
    if (left > 0) {
        m_hourly->start(int(std::min(left, hourMilliseconds)));
        return;
    }
    m_hourlyAt = now.addMSecs(hourMilliseconds);
    m_hourly->start(int(hourMilliseconds));
    scheduleWrite();
}

void WidgetFeed::writeSnapshot()
{
    if (!m_store || m_stopped || !m_file)
        return;
    if (!m_host || !m_host->hasPlacedWidgets()) {
        removeSnapshotFile(m_file);
        m_written.reset();
        return;
    }

    const std::shared_ptr<const Network> network = m_store->network();
    const KeepWarmBoard board = m_makeBoard ? m_makeBoard() : KeepWarmBoard();
    // While the first ideas come in stages the widgets keep what they show: the introduction of
    // the day is not known yet, and none is not the answer. The complete ideas write.
    if (board.finding != KeepWarmBoard::Finding::nothing)
        return;
    WidgetSnapshot snapshot = makeSnapshot(board, network ? *network : Network(), Clock::now());

    // Only what the widgets show counts: a new time stamp alone writes nothing.
    WidgetSnapshot compared = snapshot;
    if (m_written)
        compared.updated = m_written->updated;
    if (m_written && compared == *m_written)
        return;

    const auto failed = [this] { m_written.reset(); };
    try {
        makeDataFolder(QFileInfo(*m_file).absolutePath());
    } catch (const DataFolderError &) {
        return failed();
    }
    QSaveFile out(*m_file);
    if (!out.open(QIODevice::WriteOnly))
        return failed();
    // Names of people: for this account's eyes only.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = snapshot.encoded();
    if (out.write(bytes) != bytes.size() || !out.commit())
        return failed();
    m_written = snapshot;
    Q_EMIT snapshotWritten();
}

QString WidgetFeed::strength(int score)
{
    if (score < 8)
        return WidgetFeed::tr("worth a shot");
    if (score < 14)
        return WidgetFeed::tr("good match");
    return WidgetFeed::tr("strong match");
}

WidgetSnapshot WidgetFeed::makeSnapshot(
    const KeepWarmBoard &board, const Network &network, const QDateTime &now)
{
    WidgetSnapshot snapshot;
    snapshot.coldCount = board.cold.size();
    for (const TouchStatus &status : board.cold.mid(0, coldShown)) {
        const Contact &person = status.contact;
        if (!person.id)
            continue; // no fourth person takes its place
        snapshot.cold.append({ *person.id, person.fullName(),
            graphemePrefix(person.firstName, 1) + graphemePrefix(person.lastName, 1), status.overdueBy });
    }
    if (const std::optional<IntroIdea> idea = introOfTheDay(board.intros, now)) {
        snapshot.intro = WidgetSnapshot::Intro { idea->key, idea->a ? idea->a->firstName : QString(),
            idea->b ? idea->b->firstName : QString(), strength(idea->score) };
    }
    snapshot.isSample = !network.contacts.isEmpty()
        && std::all_of(network.contacts.cbegin(), network.contacts.cend(),
            [](const Contact &contact) { return contact.isSample; });
    snapshot.updated = WidgetSnapshot::secondsSinceReference(now);
    return snapshot;
}

#include "moc_widgetfeed.cpp"
