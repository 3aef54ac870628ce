#pragma once

// The writes of settings and of the sidebar's pins: each one write
// transaction on the writer, finished once it has committed.

#include "store/db/database.h"
#include "store/setting.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

class SettingWrites
{
public:
    explicit SettingWrites(std::shared_ptr<db::DatabaseWriter> writer);

    static std::optional<Setting> fetchSetting(db::Connection &connection, const QString &key);
    QFuture<void> setSetting(const QString &key, const QString &value) const;
    QFuture<bool> removeSetting(const QString &key) const;
    // pinLine is one pin in its stored form: "person:" or "project:" and a
    // decimal id, or "circle:" and a name.
    QFuture<void> setPinned(const QString &pinLine, bool pinned) const;

private:
    std::shared_ptr<db::DatabaseWriter> m_writer;
};
