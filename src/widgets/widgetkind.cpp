/*
 * Maps widget kinds and sizes to fixed ids, translated names and the links a click opens. The ids
 * are not translated, so they stay the same in every language and can be turned back into values.
 * Both enums are handled as two-way choices, so a third value would get the texts of the second
 * until each function here is extended.
 */
#include "widgets/widgetkind.h"

#include <QCoreApplication>

namespace {

// The widgets' names and descriptions are translated in the context "WidgetKinds".
struct WidgetKindTexts
{
    Q_DECLARE_TR_FUNCTIONS(WidgetKinds)
};

} // namespace

namespace WidgetKinds {

QString id(WidgetKind kind)
{
    return kind == WidgetKind::goingCold ? QStringLiteral("velka.goingCold") : QStringLiteral("velka.intro");
}

std::optional<WidgetKind> fromId(const QString &id)
{
    for (WidgetKind kind : { WidgetKind::goingCold, WidgetKind::intro }) {
        // Compares with what id() returns, so the two directions cannot drift apart. The match is
        // exact, including case, and an unknown id gives none.
        if (WidgetKinds::id(kind) == id)
            return kind;
    }
    return std::nullopt;
}

QString displayName(WidgetKind kind)
{
    return kind == WidgetKind::goingCold ? WidgetKindTexts::tr("Going Cold")
                                         : WidgetKindTexts::tr("Intro of the Day");
}

QString description(WidgetKind kind)
{
    return kind == WidgetKind::goingCold
        ? WidgetKindTexts::tr("Who’s past their stay-in-touch target, most overdue first.")
        : WidgetKindTexts::tr("Two people you know who should meet.");
}

QString familyId(WidgetFamily family)
{
    return family == WidgetFamily::small ? QStringLiteral("small") : QStringLiteral("medium");
}

std::optional<WidgetFamily> familyFromId(const QString &id)
{
    for (WidgetFamily family : { WidgetFamily::small, WidgetFamily::medium }) {
        if (familyId(family) == id)
            return family;
    }
    return std::nullopt;
}

QString familyName(WidgetFamily family)
{
    return family == WidgetFamily::small ? WidgetKindTexts::tr("Small") : WidgetKindTexts::tr("Medium");
}

std::optional<QUrl> introLink(const std::optional<WidgetSnapshot> &snapshot)
{
    if (!snapshot || !snapshot->intro)
        return std::nullopt;
    // The value percent-encoded as a query value needs: "&", "=", "#", "+" and spaces never split
    // or end it.
    const QByteArray value = QUrl::toPercentEncoding(snapshot->intro->key, ":@/?-._~!$'()*,;");
    QUrl link(QStringLiteral("velka://intro"));
    // StrictMode takes the encoded text as it is and makes the link invalid if a character is not
    // allowed, which the check below catches.
    link.setQuery(QStringLiteral("key=") + QString::fromLatin1(value), QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    return link;
}

QUrl widgetURL(WidgetKind kind, const std::optional<WidgetSnapshot> &snapshot)
{
    if (kind == WidgetKind::intro) {
        // An intro widget without a usable introduction falls through to the link the other kind
        // uses, so a click has somewhere to go.
        if (const std::optional<QUrl> link = introLink(snapshot))
            return *link;
    }
    return QUrl(QStringLiteral("velka://keepwarm"));
}

} // namespace WidgetKinds
