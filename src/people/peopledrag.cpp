/*
 * Converts person ids to compact JSON for a drag and back, refusing a payload whole when one entry
 * is unfit.
 */
#include "people/peopledrag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

QString peopleDragFormat()
{
    return QStringLiteral("com.tavemoor.velka.people");
}

std::optional<QList<qint64>> decodePeopleDrag(const QByteArray &payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue ids = document.object().value(QStringLiteral("ids"));
    if (!ids.isArray())
        return std::nullopt;
    QList<qint64> result;
    for (const QJsonValue &value : ids.toArray()) {
        const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
        // 3 passes, while 3.5 and "3" reject the payload; an empty array gives an empty list, not
        // none.
        if (!value.isDouble() || number != std::trunc(number))
            return std::nullopt;
        // Read from the JSON value, since a double cannot hold every whole number above 2^53.
        result.append(value.toInteger());
    }
    return result;
}

QByteArray encodePeopleDrag(const QList<qint64> &ids)
{
    QJsonArray array;
    for (const qint64 id : ids)
        array.append(id);
    return QJsonDocument(QJsonObject { { QStringLiteral("ids"), array } }).toJson(QJsonDocument::Compact);
}
