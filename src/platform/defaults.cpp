/*
 * Keeps settings in a mutex-guarded map and mirrors them to a JSON file, rewritten whole when a
 * value changes. The setters and remove() go through store(), which updates the map under the
 * lock, then saves and emits changed() with the lock released. load() fills the map at
 * construction; entries it can't decode are held aside and written back by save() until their key
 * is set or removed, or everything is cleared. An empty file path keeps the settings in memory
 * only.
 */
#include "platform/defaults.h"

#include "platform/platformlog.h"
#include "platform/testharness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <limits>

// The file keeps each value with its kind, so that 9 stays an integer, 1.0 stays a double and
// integers beyond 2^53 survive: {"nudge.hour": {"int": "9"}, "textSize": {"double": 1}, …}.
namespace {

// The single member's name is the kind, which decode() reads back. The five cases match what
// normalised() and the typed setters let in.
QJsonObject encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return { { "bool", value.toBool() } };
    case QMetaType::LongLong:
        return { { "int", QString::number(value.toLongLong()) } };
    case QMetaType::Double:
        return { { "double", value.toDouble() } };
    case QMetaType::QString:
        return { { "text", value.toString() } };
    case QMetaType::QStringList:
        return { { "texts", QJsonArray::fromStringList(value.toStringList()) } };
    default:
        return {};
    }
}

// The strict reverse of encode(): exactly one member, a known kind and the matching JSON type, or
// else an invalid QVariant, by which load() knows to hold the entry aside. {"int": "9"} gives 9,
// while {"int": 9} is refused because its value isn't a string.
QVariant decode(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    if (object.size() != 1)
        return {};
    const QString kind = object.constBegin().key();
    const QJsonValue value = object.constBegin().value();
    if (kind == QLatin1String("bool") && value.isBool())
        return value.toBool();
    if (kind == QLatin1String("int") && value.isString()) {
        bool ok = false;
        const qlonglong number = value.toString().toLongLong(&ok);
        // Text that isn't a number, or one that overflows such as "9223372036854775808", is
        // refused instead of read as 0.
        return ok ? QVariant(number) : QVariant();
    }
    if (kind == QLatin1String("double") && value.isDouble())
        return value.toDouble();
    if (kind == QLatin1String("text") && value.isString())
        return value.toString();
    if (kind == QLatin1String("texts") && value.isArray()) {
        QStringList list;
        for (const QJsonValue &item : value.toArray()) {
            // One item of another type refuses the whole list, so a shortened list never passes
            // for the stored one.
            if (!item.isString())
                return {};
            list.append(item.toString());
        }
        return list;
    }
    return {};
}

// Normalises the types a caller may hand in to the five kinds the store keeps.
QVariant normalised(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QStringList:
        return value;
    case QMetaType::Float:
        return double(value.toFloat());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        // With one integer type in the store, setting an int 5 over a stored 5 counts as no
        // change.
        return QVariant(qlonglong(value.toLongLong()));
    case QMetaType::ULongLong:
        // Anything above 9223372036854775807 has no signed form and is refused, since the cast
        // would turn it negative.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return {};
        return QVariant(qlonglong(value.toULongLong()));
    default:
        return {};
    }
}

// The kinds must match too: integer 1 and double 1.0 differ, so a change of kind alone is saved
// and announced.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double) {
        // NaN never equals itself; treat two NaNs as the same stored value.
        const double x = a.toDouble(), y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    return a == b;
}

} // namespace

Defaults::Defaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    if (!m_filePath.isEmpty())
        load();
}

Defaults &Defaults::standard()
{
    // When isRunningTests() holds, the path is empty, so the person's own settings are neither
    // read nor written.
    static Defaults *instance
        = new Defaults(isRunningTests() ? QString() : standardFilePath()); // lives until the process ends
    return *instance;
}

QString Defaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/com.tavemoor.velka/defaults.json");
}

bool Defaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

// Works on the copy that value() returns, so the switch runs without the lock. An entry of the
// file that couldn't be decoded counts as Missing.
Defaults::Kind Defaults::kind(const QString &key) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return Kind::Bool;
    case QMetaType::LongLong:
        return Kind::Int;
    case QMetaType::Double:
        return Kind::Double;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QStringList:
        return Kind::TextList;
    default:
        return Kind::Missing;
    }
}

QStringList Defaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    QStringList list = m_values.keys();
    list.sort();
    return list;
}

QVariant Defaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // A missing key gives an invalid QVariant, which the typed getters turn into their default.
    return m_values.value(key);
}

// Numbers are true unless zero, so 2 and 0.5 both read as true; a text or a list gives the
// default.
bool Defaults::boolValue(const QString &key, bool defaultValue) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool();
    case QMetaType::LongLong:
        return stored.toLongLong() != 0;
    case QMetaType::Double:
        return stored.toDouble() != 0;
    default:
        return defaultValue;
    }
}

qint64 Defaults::intValue(const QString &key, qint64 defaultValue) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return stored.toLongLong();
    case QMetaType::Double: {
        // A double out of range (or NaN) has no integer reading.
        const double number = stored.toDouble();
        // The bound lies just under 2^63, about 9.223e18, past which the cast is undefined. Within
        // it the fraction is cut off: 2.9 gives 2 and -2.9 gives -2.
        if (!std::isfinite(number) || number >= 9.2e18 || number <= -9.2e18)
            return defaultValue;
        return qint64(number);
    }
    default:
        return defaultValue;
    }
}

double Defaults::doubleValue(const QString &key, double defaultValue) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        // Integers beyond 2^53 may be rounded here, as a double can't hold each of them.
        return double(stored.toLongLong());
    case QMetaType::Double:
        return stored.toDouble();
    default:
        return defaultValue;
    }
}

QString Defaults::stringValue(const QString &key, const QString &defaultValue) const
{
    const QVariant stored = value(key);
    // Nothing is converted to text: a stored integer 9 gives the default, not "9".
    return stored.typeId() == QMetaType::QString ? stored.toString() : defaultValue;
}

// nullopt tells a missing key, or a value of another kind, from a list stored empty.
std::optional<QStringList> Defaults::stringList(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return stored.toStringList();
}

void Defaults::setBool(const QString &key, bool value)
{
    store(key, QVariant(value));
}

void Defaults::setInt(const QString &key, qint64 value)
{
    store(key, QVariant(qlonglong(value)));
}

void Defaults::setDouble(const QString &key, double value)
{
    store(key, QVariant(value));
}

void Defaults::setString(const QString &key, const QString &value)
{
    store(key, QVariant(value));
}

void Defaults::setStringList(const QString &key, const QStringList &value)
{
    store(key, QVariant(value));
}

bool Defaults::setValue(const QString &key, const QVariant &value)
{
    // An invalid value means removal and counts as success. False is left for values the store
    // can't hold, and the old value then stays.
    if (!value.isValid()) {
        remove(key);
        return true;
    }
    const QVariant kept = normalised(value);
    if (!kept.isValid())
        return false;
    store(key, kept);
    return true;
}

void Defaults::remove(const QString &key)
{
    store(key, QVariant());
}

void Defaults::removeAll()
{
    QStringList removed;
    {
        QMutexLocker lock(&m_mutex);
        removed = m_values.keys();
        m_values.clear();
        m_unreadable = QJsonObject();
    }
    // The file is deleted, not rewritten empty; the next save() creates it again.
    if (!m_filePath.isEmpty())
        QFile::remove(m_filePath);
    removed.sort();
    // Slots run after the lock is released and the map is empty, so each of them already sees all
    // the keys gone.
    for (const QString &key : std::as_const(removed))
        Q_EMIT changed(key);
}

QMetaObject::Connection Defaults::onChange(
    const QString &key, const QObject *context, std::function<void()> action) const
{
    // changed() is sent for every key, so the lambda picks out its own. The connection ends when
    // `context` is destroyed, and the action runs in the thread of `context`.
    return connect(
        this, &Defaults::changed, context, [key, action = std::move(action)](const QString &changedKey) {
            if (changedKey == key)
                action();
        });
}

// An invalid value asks for removal. When nothing changes it returns early, with neither a save
// nor a signal.
void Defaults::store(const QString &key, const QVariant &value)
{
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_values.constFind(key);
        // A value set or removed here replaces whatever unreadable entry the file had for the key.
        const bool hadUnreadable = m_unreadable.contains(key);
        m_unreadable.remove(key);
        if (!value.isValid()) {
            if (found == m_values.constEnd()) {
                // Released by hand because save() takes the lock itself. Dropping an undecoded
                // entry alters the file but no value a caller could read, so no signal follows.
                lock.unlock();
                if (hadUnreadable)
                    save();
                return;
            }
            m_values.erase(found);
        } else {
            // Stopping here also keeps a slot that sets the same value again from setting off an
            // endless round of signals.
            if (found != m_values.constEnd() && sameValue(*found, value))
                return;
            m_values.insert(key, value);
        }
    }
    save();
    Q_EMIT changed(key);
}

void Defaults::load()
{
    QFile file(m_filePath);
    // No file yet is normal on a first start, so nothing is logged.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform) << "The settings file" << m_filePath << "can't be read:" << file.errorString();
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // untranslated: logged
        qCWarning(lcPlatform) << "The settings file" << m_filePath
                              << "is not a settings object:" << error.errorString();
    }
    const QJsonObject object = document.object();
    QMutexLocker lock(&m_mutex);
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QVariant value = decode(it.value());
        if (value.isValid())
            m_values.insert(it.key(), value);
        else
            m_unreadable.insert(it.key(), it.value());
    }
}

void Defaults::save() const
{
    if (m_filePath.isEmpty())
        return;
    QJsonObject object;
    {
        QMutexLocker lock(&m_mutex);
        // The contents are gathered under the lock, and the slower disk work below runs without
        // it.
        object = m_unreadable;
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            // JSON has no NaN or infinity; such a double lives on in memory only.
            if (it->typeId() == QMetaType::Double && !std::isfinite(it->toDouble()))
                continue;
            object.insert(it.key(), encode(*it));
        }
    }
    // QSaveFile doesn't create folders. It writes to a temporary file that commit() puts in place
    // of the old one, so a failed write leaves the previous settings whole.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        // untranslated: logged
        qCWarning(lcPlatform) << "The settings file" << m_filePath
                              << "can't be written:" << file.errorString();
        return;
    }
    // Narrowed to the owner before any setting is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    // commit() also fails after an earlier write error, so write() needs no check of its own.
    if (!file.commit()) {
        // untranslated: logged
        qCWarning(lcPlatform) << "The settings file" << m_filePath
                              << "can't be written:" << file.errorString();
    }
}

#include "moc_defaults.cpp"
