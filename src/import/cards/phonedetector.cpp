#include "import/cards/phonedetector.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <climits>
#include <string>

using i18n::phonenumbers::PhoneNumberMatch;
using i18n::phonenumbers::PhoneNumberMatcher;
using i18n::phonenumbers::PhoneNumberUtil;

PhoneDetector::PhoneDetector(const QString &region)
    : m_region(region.trimmed().toUpper())
{ }

QString PhoneDetector::systemRegion()
{
    const QLocale locale = QLocale::system();
    RegionSources sources;
    if (locale.territory() != QLocale::AnyTerritory)
        sources.systemLocale = QLocale::territoryToCode(locale.territory());
    sources.telephone = qEnvironmentVariable("LC_TELEPHONE");
    sources.address = qEnvironmentVariable("LC_ADDRESS");
    sources.lang = qEnvironmentVariable("LANG");
    sources.timeZone = QTimeZone::systemTimeZoneId();
    sources.zoneTable = QStringLiteral("/usr/share/zoneinfo/zone1970.tab");
    return regionFrom(sources);
}

QString PhoneDetector::regionFrom(const RegionSources &sources)
{
    // Servers, containers and some desktops run under a locale without a country ("C.UTF-8"),
    // where national numbers on a card would go unread.
    if (!sources.systemLocale.isEmpty())
        return sources.systemLocale;
    for (const QString &name : { sources.telephone, sources.address, sources.lang }) {
        if (const QString region = localeRegion(name); !region.isEmpty())
            return region;
    }
    return zoneRegion(sources.timeZone, sources.zoneTable);
}

QString PhoneDetector::localeRegion(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^[a-zA-Z]{2,3}_([A-Z]{2})(?:[.@]|$)"));
    const QRegularExpressionMatch match = form.match(name.trimmed());
    if (!match.hasMatch())
        return {};
    const QString code = match.captured(1);
    return QLocale::codeToTerritory(code) == QLocale::AnyTerritory ? QString() : code;
}

QString PhoneDetector::zoneRegion(const QByteArray &zone, const QString &zoneTable)
{
    if (zone.isEmpty())
        return {};
    QFile file(zoneTable);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Countries, coordinates, zone and a comment, separated by tabs; the first country is the
        // one of the zone's principal place.
        const QList<QByteArray> columns = line.split('\t');
        if (columns.size() >= 3 && columns.at(2) == zone) {
            const QString code = QString::fromLatin1(columns.at(0).split(',').first());
            return QLocale::codeToTerritory(code) == QLocale::AnyTerritory ? QString() : code;
        }
    }
    return {};
}

std::optional<PhoneDetector::Found> PhoneDetector::first(const QString &text) const
{
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    // "ZZ" is the phone-number data's unknown region: only international numbers are read.
    const std::string region = m_region.isEmpty() ? std::string("ZZ") : m_region.toStdString();
    const std::string utf8 = text.toStdString();
    // Possible rather than valid numbers: a card may print a number the data does not know yet,
    // and a person's number is the card's to say.
    PhoneNumberMatcher matcher(util, utf8, region, PhoneNumberMatcher::POSSIBLE, INT_MAX);
    PhoneNumberMatch match;
    if (!matcher.HasNext() || !matcher.Next(&match))
        return std::nullopt;

    std::string international;
    util.Format(match.number(), PhoneNumberUtil::E164, &international);
    return Found { QString::fromStdString(match.raw_string()), QString::fromStdString(international) };
}
