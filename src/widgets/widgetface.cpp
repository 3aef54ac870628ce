/*
 * Turns an optional snapshot into the finished strings a widget draws, so that painting needs no
 * decisions about the data. Both make() functions go through the missing cases first and return
 * early with a message; the data is used only after that.
 */
#include "widgets/widgetface.h"

#include <QCoreApplication>

namespace {

// The widgets' texts are translated in the context "WidgetFace".
struct WidgetFaceTexts
{
    Q_DECLARE_TR_FUNCTIONS(WidgetFace)
};

} // namespace

QString GoingColdFace::goingColdText()
{
    return WidgetFaceTexts::tr("going cold");
}

QString GoingColdFace::noDataText()
{
    return WidgetFaceTexts::tr("Open Velka to fill this in.");
}

QString GoingColdFace::nobodyText()
{
    return WidgetFaceTexts::tr("Nobody’s past their target. Nice work.");
}

QString GoingColdFace::sampleText()
{
    return WidgetFaceTexts::tr("Sample network");
}

QString IntroFace::titleText()
{
    return WidgetFaceTexts::tr("Intro of the day");
}

QString IntroFace::footerText()
{
    return WidgetFaceTexts::tr("Ask each first, in Velka");
}

QString IntroFace::noIntroText()
{
    return WidgetFaceTexts::tr("No intros to make today.");
}

GoingColdFace GoingColdFace::make(const std::optional<WidgetSnapshot> &snapshot, WidgetFamily family)
{
    GoingColdFace face;
    if (!snapshot) {
        face.count = QStringLiteral("–");
        face.message = noDataText();
        return face;
    }
    face.count = QString::number(snapshot->coldCount);
    const qsizetype limit = family == WidgetFamily::small ? 2 : 3;
    // mid() copes with a shorter list. For the built-in sample the count reads 4, while the small
    // size lists two people and the medium one three, the first with "58d".
    for (const WidgetSnapshot::Person &person : snapshot->cold.mid(0, limit))
        face.rows.append(
            { person.id, person.name, WidgetFaceTexts::tr("%1d", "days overdue").arg(person.overdueDays) });
    // Decided by the listed people, not by coldCount.
    if (face.rows.isEmpty())
        face.message = nobodyText();
    face.showsSampleNote = snapshot->isSample;
    return face;
}

IntroFace IntroFace::make(const std::optional<WidgetSnapshot> &snapshot)
{
    IntroFace face;
    if (!snapshot) {
        face.message = GoingColdFace::noDataText();
        return face;
    }
    if (!snapshot->intro) {
        face.message = noIntroText();
        return face;
    }
    // Both names go in with a single arg() call, so a name that itself contains "%2" is not filled
    // in again.
    face.names = WidgetFaceTexts::tr("%1 and %2").arg(snapshot->intro->first, snapshot->intro->second);
    face.strength = snapshot->intro->strength;
    return face;
}
