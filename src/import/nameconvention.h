#pragma once

// Names saved together with where and when the person was met, as phones often keep them
// ("Lena Startup Weekend 2023", "Tomas - Design Conf 2022"): the decoder separates the first and
// last name from the event and the year. Pure; safe on any thread.

#include <QString>

class NameConvention
{
public:
    struct Decoded
    {
        QString firstName;
        QString lastName;
        QString metEvent;
        // A year as four ASCII digits, or empty.
        QString metDate;
        // Whether an event or a year was found.
        bool matched = false;

        friend bool operator==(const Decoded &, const Decoded &) = default;
    };

    NameConvention() = delete;

    // Never fails: an empty or blank name gives four empty texts, not matched.
    static Decoded decode(const QString &name);
};
