#include "widgets/snapshotprovider.h"

#include <QCoreApplication>
#include <QDateTime>

SnapshotProvider::SnapshotProvider(std::optional<QString> file)
    : m_file(std::move(file))
{ }

const WidgetSnapshot &SnapshotProvider::sample()
{
    // A function-local static is made once, also when two first readers come at once.
    static const WidgetSnapshot built = [] {
        WidgetSnapshot snapshot;
        snapshot.coldCount = 4;
        // The sample's people are made up, and their names stay as they are in every language.
        snapshot.cold
            = { { 1, QStringLiteral("Theo Marsh"), QStringLiteral("TM"), 58 }, // untranslated: a name
                  { 2, QStringLiteral("Jonas Weber"), QStringLiteral("JW"), 16 }, // untranslated: a name
                  { 3, QStringLiteral("Sam Okafor"), QStringLiteral("SO"), 7 } }; // untranslated: a name
        snapshot.intro = WidgetSnapshot::Intro { QStringLiteral("intro:sample"),
            QStringLiteral("Maya"), // untranslated: a name
            QStringLiteral("Lucia"), // untranslated: a name
            QCoreApplication::translate("SnapshotProvider", "strong match") };
        snapshot.isSample = true;
        snapshot.updated = WidgetSnapshot::secondsSinceReference(QDateTime::currentDateTimeUtc());
        return snapshot;
    }();
    return built;
}

std::optional<WidgetSnapshot> SnapshotProvider::read() const
{
    if (!m_file)
        return std::nullopt;
    return WidgetSnapshot::read(*m_file);
}

SnapshotEntry SnapshotProvider::placeholder() const
{
    return { QDateTime::currentDateTimeUtc(), sample() };
}

SnapshotEntry SnapshotProvider::snapshot(bool isPreview) const
{
    if (isPreview)
        return placeholder();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return { now, read().value_or(sample()) };
}

SnapshotTimeline SnapshotProvider::timeline() const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    SnapshotEntry entry { now, read() };
    // The clock is read again after the file: the next reading is never early.
    return { std::move(entry), QDateTime::currentDateTimeUtc().addSecs(reloadSeconds) };
}
