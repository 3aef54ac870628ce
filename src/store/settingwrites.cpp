/*
 * Reads, stores and removes settings by key, and keeps all sidebar pins as one encoded list under
 * a single key.
 */
#include "store/settingwrites.h"

#include "store/pin.h"

SettingWrites::SettingWrites(std::shared_ptr<db::DatabaseWriter> writer)
    : m_writer(std::move(writer))
{ }

std::optional<Setting> SettingWrites::fetchSetting(db::Connection &connection, const QString &key)
{
    return Table<Setting>::fetchOne(connection, key);
}

QFuture<void> SettingWrites::setSetting(const QString &key, const QString &value) const
{
    return m_writer->asyncWrite<void>([key, value](db::Connection &connection) {
        Table<Setting>::upsert(connection, Setting { key, value });
    });
}

QFuture<bool> SettingWrites::removeSetting(const QString &key) const
{
    return m_writer->asyncWrite<bool>(
        [key](db::Connection &connection) { return Table<Setting>::deleteOne(connection, key); });
}

QFuture<void> SettingWrites::setPinned(const QString &pinLine, bool pinned) const
{
    // Reading and rewriting the list share one write, so two pin changes can't overwrite each
    // other.
    return m_writer->asyncWrite<void>([pinLine, pinned](db::Connection &connection) {
        const std::optional<Setting> stored = fetchSetting(connection, QStringLiteral("sidebar.pinned"));
        // The same parser the sidebar reads the pins with: equal pins compare
        // equal ("person:007" is "person:7"), and lines it can't read go.
        QList<Pin> pins = Pin::decodeList(stored ? std::optional(stored->value) : std::nullopt);
        if (const std::optional<Pin> given = Pin::decode(pinLine)) {
            // Removed first in both cases: pinning again leaves no duplicate and moves the pin to
            // the end, so A, B with A pinned becomes B, A. A pinLine that can't be parsed adds and
            // removes nothing.
            pins.removeAll(*given);
            if (pinned)
                pins.append(*given);
        }
        Table<Setting>::upsert(
            connection, Setting { QStringLiteral("sidebar.pinned"), Pin::encodeList(pins) });
    });
}
