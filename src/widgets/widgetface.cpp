#include "widgets/widgetface.h"

GoingColdFace GoingColdFace::make(const std::optional<WidgetSnapshot> &snapshot, WidgetFamily family)
{
    GoingColdFace face;
    if (!snapshot) {
        face.count = QStringLiteral("–");
        face.message = noDataText;
        return face;
    }
    face.count = QString::number(snapshot->coldCount);
    const qsizetype limit = family == WidgetFamily::small ? 2 : 3;
    for (const WidgetSnapshot::Person &person : snapshot->cold.mid(0, limit))
        face.rows.append({ person.id, person.name, QString::number(person.overdueDays) + u'd' });
    if (face.rows.isEmpty())
        face.message = nobodyText;
    face.showsSampleNote = snapshot->isSample;
    return face;
}

IntroFace IntroFace::make(const std::optional<WidgetSnapshot> &snapshot)
{
    IntroFace face;
    if (!snapshot) {
        face.message = GoingColdFace::noDataText;
        return face;
    }
    if (!snapshot->intro) {
        face.message = noIntroText;
        return face;
    }
    face.names = QStringLiteral("%1 and %2").arg(snapshot->intro->first, snapshot->intro->second);
    face.strength = snapshot->intro->strength;
    return face;
}
