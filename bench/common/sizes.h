#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The network sizes a benchmark runs at: the numbers given on its command line, else its own.
inline QList<int> sizesFromArguments(int argc, char **argv, const QList<int> &defaults)
{
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    return sizes.isEmpty() ? defaults : sizes;
}

// A benchmark's command line with options: leading options, each "--name value" or one of the
// `flags` alone ("--realistic"), then the network sizes, the benchmark's own when none is given.
class BenchArguments
{
public:
    BenchArguments(
        const QStringList &arguments, const QList<int> &defaultSizes, const QStringList &flags = {})
    {
        QStringList rest = arguments.mid(1); // the program's own name
        while (!rest.isEmpty() && rest.first().startsWith(QLatin1String("--"))) {
            const QString name = rest.takeFirst().mid(2);
            if (flags.contains(name)) {
                m_flags.insert(name);
                continue;
            }
            if (rest.isEmpty())
                break;
            m_values.insert(name, rest.takeFirst());
        }
        for (const QString &size : std::as_const(rest))
            m_sizes.append(size.toInt());
        if (m_sizes.isEmpty())
            m_sizes = defaultSizes;
    }

    QList<int> sizes() const { return m_sizes; }
    bool flag(const QString &name) const { return m_flags.contains(name); }
    QString value(const QString &name) const { return m_values.value(name); }
    int number(const QString &name, int otherwise) const
    {
        const auto found = m_values.constFind(name);
        return found == m_values.constEnd() ? otherwise : found->toInt();
    }

private:
    QList<int> m_sizes;
    QSet<QString> m_flags;
    QHash<QString, QString> m_values;
};
