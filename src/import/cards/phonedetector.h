#pragma once

#include <QString>

#include <optional>

// Finds phone numbers in free text the way a reader of a business card would: the first number
// in a line, reported exactly as written, with its international form beside it. National
// numbers are read in the region given (the user's own, by default); numbers written with a
// plus sign or an international prefix are found in any region. Thread-safe.
class PhoneDetector
{
public:
    struct Found
    {
        // The number exactly as it stands in the text.
        QString text;
        // "+" and the digits (E.164), as the phone-number data reads it.
        QString international;

        friend bool operator==(const Found &, const Found &) = default;
    };

    // region: two letters ("GB"); empty or unknown reads only international numbers.
    explicit PhoneDetector(const QString &region = systemRegion());

    // The first phone number in the text, or nothing.
    std::optional<Found> first(const QString &text) const;

    QString region() const { return m_region; }

    // Where the user's own region can be read, in the order it is looked for.
    struct RegionSources
    {
        QString systemLocale; // the system locale's region ("GB"), empty when it names none
        QString telephone; // LC_TELEPHONE as set ("en_GB.UTF-8")
        QString address; // LC_ADDRESS
        QString lang; // LANG
        QByteArray timeZone; // the system's zone ("Europe/London")
        QString zoneTable; // the tz database's zone1970.tab
    };

    // The user's region: the system locale's, else that of LC_TELEPHONE, LC_ADDRESS or LANG, else
    // the country of the system's time zone; empty when none names one (a "C.UTF-8" system in UTC).
    static QString systemRegion();
    static QString regionFrom(const RegionSources &sources);
    // The region of a C library locale name ("de_DE.UTF-8", "sr_RS@latin"); empty for "C",
    // "POSIX", "C.UTF-8" and names without one.
    static QString localeRegion(const QString &name);
    // The first country listed for the zone in a zone1970.tab file; empty when it is not listed.
    static QString zoneRegion(const QByteArray &zone, const QString &zoneTable);

private:
    QString m_region;
};
