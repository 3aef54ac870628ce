#include "commands/sidebarpins.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString settingKey = QStringLiteral("sidebar.pinned");

bool holdsLineBreakOrControl(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

std::optional<qint64> decimalId(const QString &value)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(value).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 id = value.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return id;
}

} // namespace

QString Pin::line() const
{
    switch (m_kind) {
    case Kind::person:
        return QStringLiteral("person:") + QString::number(m_id);
    case Kind::circle:
        return QStringLiteral("circle:") + m_name;
    case Kind::project:
        return QStringLiteral("project:") + QString::number(m_id);
    }
    return QString();
}

bool Pin::isStorable() const
{
    return m_kind != Kind::circle || !holdsLineBreakOrControl(m_name);
}

std::optional<Pin> Pin::decode(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == u':')
        ++start;
    const qsizetype colon = line.indexOf(u':', start);
    if (colon < 0 || colon == start || colon + 1 >= line.size())
        return std::nullopt;
    const QString kind = line.mid(start, colon - start);
    const QString value = line.mid(colon + 1);
    if (kind == QLatin1String("circle")) {
        // A name no circle can carry (control characters) is a damaged or forged line.
        if (holdsLineBreakOrControl(value))
            return std::nullopt;
        return circle(value);
    }
    if (kind != QLatin1String("person") && kind != QLatin1String("project"))
        return std::nullopt;
    const std::optional<qint64> id = decimalId(value);
    if (!id)
        return std::nullopt;
    return kind == QLatin1String("person") ? person(*id) : project(*id);
}

QString Pin::encodeList(const QList<Pin> &pins)
{
    QStringList lines;
    for (const Pin &pin : pins) {
        if (pin.isStorable())
            lines.append(pin.line());
    }
    return lines.join(u'\n');
}

QList<Pin> Pin::decodeList(const std::optional<QString> &text)
{
    QList<Pin> pins;
    if (!text)
        return pins;
    QSet<Pin> seen;
    for (const QString &line : text->split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<Pin> pin = decode(line);
        if (!pin || seen.contains(*pin))
            continue;
        seen.insert(*pin);
        pins.append(*pin);
    }
    return pins;
}

size_t qHash(const Pin &pin, size_t seed)
{
    return qHashMulti(seed, int(pin.kind()), pin.id(), pin.name());
}

QList<Pin> pinnedItems(const Network &network)
{
    QSet<QString> circles;
    QSet<qint64> people;
    for (const Contact &contact : network.contacts) {
        for (const QString &circle : contact.circles)
            circles.insert(circle);
        if (contact.id)
            people.insert(*contact.id);
    }
    QSet<qint64> projects;
    for (const Project &project : network.projects) {
        if (project.id && project.status == Project::Status::active)
            projects.insert(*project.id);
    }
    const auto stored = network.settings.constFind(settingKey);
    const std::optional<QString> text
        = stored == network.settings.cend() ? std::nullopt : std::optional(*stored);
    QList<Pin> pins;
    for (const Pin &pin : Pin::decodeList(text)) {
        bool resolves = false;
        switch (pin.kind()) {
        case Pin::Kind::person:
            resolves = people.contains(pin.id());
            break;
        case Pin::Kind::circle:
            resolves = circles.contains(pin.name());
            break;
        case Pin::Kind::project:
            resolves = projects.contains(pin.id());
            break;
        }
        if (resolves)
            pins.append(pin);
    }
    return pins;
}
