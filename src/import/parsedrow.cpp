#include "import/parsedrow.h"

#include "import/nameconvention.h"

#include <QStringList>

#include <algorithm>

Contact ParsedRow::emptyContact()
{
    Contact contact;
    contact.cadenceDays = 0;
    return contact;
}

namespace {

// A word of a name without the full stop or comma written after it, for the lists below.
QString bare(QString word)
{
    while (!word.isEmpty() && (word.back() == u'.' || word.back() == u','))
        word.chop(1);
    return word;
}

// Honorifics written before a name ("Mr. John Public") and the generational and academic suffixes
// written after it ("Ana Ruiz, PhD", "John Public Jr."): address books and lists keep them in the
// name, but they are neither a first nor a last name.
bool isHonorific(const QString &word)
{
    static const QStringList honorifics { QStringLiteral("mr"), QStringLiteral("mrs"), QStringLiteral("ms"),
        QStringLiteral("miss"), QStringLiteral("mx"), QStringLiteral("dr"), QStringLiteral("prof") };
    return honorifics.contains(bare(word).toLower());
}

bool isSuffix(const QString &word)
{
    static const QStringList suffixes { QStringLiteral("jr"), QStringLiteral("sr"), QStringLiteral("ii"),
        QStringLiteral("iii"), QStringLiteral("iv"), QStringLiteral("phd"), QStringLiteral("ph.d"),
        QStringLiteral("md"), QStringLiteral("m.d"), QStringLiteral("esq"), QStringLiteral("mba") };
    return suffixes.contains(bare(word).toLower());
}

// The name text without its leading honorifics and trailing suffixes, as long as a word is left.
QString withoutTitles(const QString &name)
{
    QStringList words = name.simplified().split(u' ', Qt::SkipEmptyParts);
    const qsizetype count = words.size();
    while (words.size() > 1 && isHonorific(words.first()))
        words.removeFirst();
    while (words.size() > 1 && isSuffix(words.last()))
        words.removeLast();
    if (words.size() == count)
        return name;
    // The comma that stood before a suffix ("Ruiz, PhD") goes with it.
    QString &last = words.last();
    while (last.endsWith(u','))
        last.chop(1);
    return words.join(u' ');
}

// A last name without the suffixes that ended the name part ("Public Jr." before " - Expo 2023");
// a suffix alone is no last name.
QString lastNameWithoutSuffixes(const QString &lastName)
{
    QStringList words = lastName.split(u' ', Qt::SkipEmptyParts);
    const qsizetype count = words.size();
    while (!words.isEmpty() && isSuffix(words.last()))
        words.removeLast();
    return words.size() == count ? lastName : words.join(u' ');
}

} // namespace

bool ParsedRow::isNameSuffix(const QString &word)
{
    return isSuffix(word);
}

QString ParsedRow::withoutSymbols(const QString &name)
{
    const auto isSymbol = [](char32_t u) {
        // Pictographs and other symbols, and what joins or colours them into one emoji: the
        // variation selectors, the zero-width joiner, the keycap, the skin tones and the tag letters.
        return QChar::category(u) == QChar::Symbol_Other || u == 0xFE0E || u == 0xFE0F || u == 0x200D
            || u == 0x20E3 || (u >= 0x1F3FB && u <= 0x1F3FF) || (u >= 0xE0020 && u <= 0xE007F);
    };
    const QList<uint> points = name.toUcs4();
    if (std::none_of(points.cbegin(), points.cend(), isSymbol))
        return name;
    QString kept;
    kept.reserve(name.size());
    for (const uint u : points) {
        const char32_t point = u;
        if (!isSymbol(point))
            kept.append(QString::fromUcs4(&point, 1));
    }
    return kept.simplified();
}

ParsedRow ParsedRow::finished(Contact contact, const QString &name)
{
    const NameConvention::Decoded decoded = NameConvention::decode(withoutTitles(withoutSymbols(name)));
    contact.firstName = decoded.firstName;
    contact.lastName = lastNameWithoutSuffixes(decoded.lastName);
    contact.metEvent = decoded.metEvent;
    contact.metDate = decoded.metDate;
    return ParsedRow { std::move(contact), name, decoded.matched };
}
