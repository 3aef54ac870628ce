#pragma once

// Sorting the printed lines of a business card or a conference badge into a person: which line is
// the name, which the job title, which the company, and where the e-mail address, the phone
// number and the web links are. Fixed word patterns and a few counting rules; no model, and it
// never fails. Pure functions; safe on any thread.

#include "import/cards/phonedetector.h"
#include "store/contact.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class CardReader
{
public:
    struct Card
    {
        // First word of the name line; empty when no name was found.
        QString firstName;
        // The other words of the name line joined by single spaces.
        QString lastName;
        // The whole trimmed line taken as the job title.
        QString role;
        // The whole trimmed line taken as the company.
        QString company;
        // The first e-mail address found, lower-cased.
        QString email;
        // The first phone number found, exactly as printed.
        QString phone;
        // Canonical web links in the order the lines showed them, no two with the same match key.
        QStringList links;

        // Nothing useful: no name, e-mail address or phone. Role, company and links alone do not
        // make a person.
        bool isEmpty() const;
        // A copy of the person with their empty fields filled from the card; what the user has
        // typed is never overwritten.
        Contact apply(const Contact &person) const;

        friend bool operator==(const Card &, const Card &) = default;
    };

    struct WebLink
    {
        QString link;
        // The length, in characters, of the text the link was read from.
        qsizetype sourceLength = 0;
    };

    CardReader() = delete;

    // Sorts the recognised lines (top of the card first). Phone numbers are read in the region of
    // the detector.
    static Card sort(const QStringList &lines, const PhoneDetector &phones = PhoneDetector());

    // Whether every word of the value occurs in the recognised text, case ignored.
    static bool isInText(const QString &value, const QStringList &lines);

    // The canonical web link a line names, with the length of the text it was read from.
    static std::optional<WebLink> webLink(const QString &line);
    // Two to four capitalised words of letters (and - ' . ’), with no number, "@", title word or
    // company word.
    static bool looksLikeName(const QString &line);
    // The first label of a work e-mail address's domain; nothing for the free-mail services.
    static std::optional<QString> companyHint(const QString &email);

    static const QRegularExpression &titleWords();
    static const QRegularExpression &companyWords();
    static const QRegularExpression &badgeWords();
    // First labels of the large free e-mail services' domains.
    static const QSet<QString> &freeMailLabels();
};
