#pragma once

#include <QList>
#include <QString>

// The network sizes a benchmark runs at: the numbers given on its command line, else its own.
inline QList<int> sizesFromArguments(int argc, char **argv, const QList<int> &defaults)
{
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    return sizes.isEmpty() ? defaults : sizes;
}
