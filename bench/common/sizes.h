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

// A benchmark's command line with options: options, each "--name value" or one of the `flags` alone
// ("--realistic"), and the network sizes, in any order; the benchmark's own sizes when none is given.
class BenchArguments
{
public:
    BenchArguments(
        const QStringList &arguments, const QList<int> &defaultSizes, const QStringList &flags = {})
    {
        QStringList rest = arguments.mid(1); // the program's own name
        while (!rest.isEmpty()) {
            const QString argument = rest.takeFirst();
            if (!argument.startsWith(QLatin1String("--"))) {
                m_sizes.append(argument.toInt());
                continue;
            }
            const QString name = argument.mid(2);
            if (flags.contains(name))
                m_flags.insert(name);
            else if (!rest.isEmpty())
                m_values.insert(name, rest.takeFirst());
        }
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
