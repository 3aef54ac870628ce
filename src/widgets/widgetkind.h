#pragma once

// The two widgets and their two sizes: what each is called, what it is for and the link a click
// on it opens in Velka.

#include "surfaces/widgetsnapshot.h"

#include <QString>
#include <QUrl>

#include <optional>

enum class WidgetKind { goingCold, intro };
enum class WidgetFamily { small, medium };

namespace WidgetKinds {

// "velka.goingCold", "velka.intro".
QString id(WidgetKind kind);
std::optional<WidgetKind> fromId(const QString &id);
// "Going Cold", "Intro of the Day".
QString displayName(WidgetKind kind);
QString description(WidgetKind kind);

QString familyId(WidgetFamily family);
std::optional<WidgetFamily> familyFromId(const QString &id);
// "Small", "Medium".
QString familyName(WidgetFamily family);

// "velka://intro?key=…" for the snapshot's introduction, when there is one.
std::optional<QUrl> introLink(const std::optional<WidgetSnapshot> &snapshot);
// What a click anywhere on the widget opens: Keep Warm, or the Intro of the Day's introduction.
QUrl widgetURL(WidgetKind kind, const std::optional<WidgetSnapshot> &snapshot);

} // namespace WidgetKinds
