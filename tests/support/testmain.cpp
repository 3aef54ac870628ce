/*
 * Keeps a table of test entries by name and runs the one the first argument names. Entries are
 * registered during static initialisation, before main() looks one up.
 */
#include "support/testmain.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, TestMain::Entry> &entries()
{
    // Built on first use, so registration works in whatever order the test files are initialised.
    static std::map<std::string, TestMain::Entry> table;
    return table;
}

std::string &runningName()
{
    static std::string name;
    return name;
}

} // namespace

namespace TestMain {

bool registerEntry(const char *file, Entry entry)
{
    // "…/tests/store/tst_migrations.cpp" → "migrations"
    QByteArray name = QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toLocal8Bit();
    if (name.startsWith("tst_"))
        name = name.mid(4);
    const auto [where, added] = entries().emplace(name.toStdString(), entry);
    // emplace() leaves the first entry in place when the name is taken.
    if (!added) {
        std::fprintf(stderr, "Two test files are named tst_%s\n", name.constData());
        std::abort();
    }
    return true;
}

QString currentName()
{
    return QString::fromStdString(runningName());
}

} // namespace TestMain

int main(int argc, char *argv[])
{
    const auto &table = entries();
    const auto found = argc >= 2 ? table.find(argv[1]) : table.end();
    if (found == table.end()) {
        std::fprintf(stderr, "usage: %s <test> [QtTest options]\nwhere <test> is one of:\n", argv[0]);
        for (const auto &[name, entry] : table)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // Set before the entry runs, so currentName() answers inside the test.
    runningName() = found->first;
    // The test sees its own arguments only, as if it were a program of its own.
    argv[1] = argv[0];
    // For "tst_store migrations -v2" the entry gets argc 2 and the arguments "tst_store -v2".
    return found->second(argc - 1, argv + 1);
}
