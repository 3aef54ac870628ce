/*
 * Stores the list of placed widgets as one JSON file and reads it back. Reading is lenient: an
 * unreadable file gives an empty list, and a bad entry costs only itself. Saving replaces the
 * whole file, so callers pass the complete list each time.
 */
#include "widgets/placements.h"

#include "platform/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr qint64 largestSettings = 64 * 1024;

} // namespace

Placements::Placements(QString file)
    : m_file(std::move(file))
{ }

QString Placements::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/com.tavemoor.velka.widgets.json");
}

QList<Placement> Placements::load() const
{
    // Anything but a small regular file (a pipe put in its place) reads as no placements.
    const std::optional<QByteArray> bytes = RegularFile::read(m_file, largestSettings);
    if (!bytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    // Malformed JSON, or a missing or differently typed "widgets", turns into an empty array here,
    // so the loop does not run.
    const QJsonArray entries = document.object().value(QStringLiteral("widgets")).toArray();
    QList<Placement> placements;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const auto kind = WidgetKinds::fromId(entry.value(QStringLiteral("kind")).toString());
        const auto family = WidgetKinds::familyFromId(entry.value(QStringLiteral("size")).toString());
        const QJsonValue x = entry.value(QStringLiteral("x"));
        const QJsonValue y = entry.value(QStringLiteral("y"));
        // The type check matters because toInt would turn a missing coordinate into 0 and place
        // the widget at the edge.
        if (!kind || !family || !x.isDouble() || !y.isDouble())
            continue;
        placements.append({ *kind, *family, QPoint(x.toInt(), y.toInt()) });
        // Skipped entries do not count towards the limit.
        if (placements.size() == largestCount)
            break;
    }
    return placements;
}

bool Placements::save(const QList<Placement> &placements) const
{
    QJsonArray entries;
    for (const Placement &placement : placements) {
        entries.append(QJsonObject { { QStringLiteral("kind"), WidgetKinds::id(placement.kind) },
            { QStringLiteral("size"), WidgetKinds::familyId(placement.family) },
            { QStringLiteral("x"), placement.position.x() },
            { QStringLiteral("y"), placement.position.y() } });
    }
    // A failure here is not checked; it shows when the file cannot be opened.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(QJsonDocument(QJsonObject { { QStringLiteral("widgets"), entries } }).toJson());
    // The data goes to a temporary file that replaces the old one only here; after a failed write,
    // commit answers false and the old file stays.
    return out.commit();
}
