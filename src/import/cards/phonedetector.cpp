#include "import/cards/phonedetector.h"

#include <QLocale>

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
    if (locale.territory() == QLocale::AnyTerritory)
        return {};
    return QLocale::territoryToCode(locale.territory());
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
