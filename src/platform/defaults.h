#pragma once

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The settings of this computer ("menuBar.show", "nudge.hour", "textSize", "setup.skipped"…).
//
// One typed key-value store: each value keeps its kind exactly (bool, 64-bit integer, double, text,
// list of texts). The standard store lives in a JSON file in the XDG config home and is rewritten
// atomically after every change; in a run that leaves the settings file alone it is an in-memory
// scratch store that never touches the disk. Every real change emits `changed(key)`; storing an equal value
// is silent.
//
// Readers pass their own default, which is never written (a missing key reads as that default).
// Reads are lenient across number kinds the way the system's defaults are (an integer read as a
// double, a bool read as an integer); a text is only ever read as a text.
//
// Main thread for writes; reads may come from any thread (the map is guarded).
class Defaults : public QObject
{
    Q_OBJECT

public:
    enum class Kind { missing, boolean, integer, number, text, textList };

    // A scratch store when `filePath` is empty; otherwise the values stored in that file (a missing or
    // unreadable file starts empty; an unreadable file is left alone until the first write). Entries
    // this build can't read (another kind, another shape) are not values here, but every save writes
    // them back as they were, until this store sets or removes their key.
    explicit Defaults(const QString &filePath = QString(), QObject *parent = nullptr);

    // The process's one store: the file under the XDG config home, or a scratch store once
    // keepStandardInMemory() was called. Made on first use, on the main thread.
    static Defaults &standard();
    // Keeps the process's standard store in memory, for a run that must leave the settings file
    // alone. Called before anything reads the standard store; false when it was already made over
    // the file (it then stays so).
    static bool keepStandardInMemory();
    // Where the standard store keeps its file.
    static QString standardFilePath();

    QString filePath() const { return m_filePath; }
    bool isScratch() const { return m_filePath.isEmpty(); }

    bool contains(const QString &key) const;
    Kind kind(const QString &key) const;
    QStringList keys() const;

    bool boolValue(const QString &key, bool defaultValue = false) const;
    qint64 intValue(const QString &key, qint64 defaultValue = 0) const;
    double doubleValue(const QString &key, double defaultValue = 0) const;
    QString stringValue(const QString &key, const QString &defaultValue = QString()) const;
    // None when absent or of another kind.
    std::optional<QStringList> stringList(const QString &key) const;
    // The stored value with its exact type (bool, qlonglong, double, QString, QStringList), or an
    // invalid QVariant when absent.
    QVariant value(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInt(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    // Stores a bool, any integer type, a double, a text or a list of texts; an invalid (null) QVariant
    // removes the key. Returns false, changing nothing, for any other type.
    bool setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Forgets every key and deletes the file (the removal of all data at quit).
    void removeAll();

    // Calls `action` on `context`'s thread each time `key` changes.
    QMetaObject::Connection onChange(
        const QString &key, const QObject *context, std::function<void()> action) const;

Q_SIGNALS:
    void changed(const QString &key);

private:
    void store(const QString &key, const QVariant &value);
    void load();
    void save() const;

    QString m_filePath;
    mutable QMutex m_mutex;
    QHash<QString, QVariant> m_values;
    // The file's entries that decode to no value, kept verbatim for the next save.
    QJsonObject m_unreadable;
};
