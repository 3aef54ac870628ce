#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The drag type of people: the JSON object {"ids":[…]} under the program's own type identifier.
QString peopleDragFormat();
// The ids of one dragged item, or none when the payload does not decode.
std::optional<QList<qint64>> decodePeopleDrag(const QByteArray &payload);
QByteArray encodePeopleDrag(const QList<qint64> &ids);
