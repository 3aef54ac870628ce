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

    // The region of the user's locale, or empty when it names none.
    static QString systemRegion();

private:
    QString m_region;
};
