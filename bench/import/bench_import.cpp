// Measures importing people: a vCard file of 10,000 cards and a CSV export of 10,000 rows, each
// read into rows and then saved through the import write into a real encrypted database in a
// temporary folder (the sample network in it, so its removal is part of the write).

#include "../common/samplestore.h"

#include "import/contactimport.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QString vCards(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.2//EN\r\nN:Person%1;Sam;;;\r\n"
            "FN:Sam Person%1\r\nORG:Company %2;Team;\r\nTITLE:Product designer\r\n"
            "EMAIL;type=INTERNET;type=WORK;type=pref:sam.person%1@company%2.example.com\r\n"
            "TEL;type=CELL;type=VOICE;type=pref:+1 555 %3\r\n"
            "item1.ADR;type=WORK;type=pref:;;%1 Main St;Springfield;;12345;USA\r\n"
            "item2.URL;type=pref:https://www.linkedin.com/in/sam-person-%1/\r\n"
            "NOTE:Met at the spring meetup. Into ceramics\\, cycling and long walks by the water; asked "
            "ab\r\n"
            " out our app.\r\n"
            "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgID\r\n"
            " AwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8MCgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/\r\n"
            "END:VCARD\r\n")
                    .arg(i)
                    .arg(i % 700)
                    .arg(1000000 + i);
    }
    return text;
}

QString googleCsv(int count)
{
    QString text = QStringLiteral(
        "First Name,Middle Name,Last Name,Phonetic First Name,Name Prefix,Name Suffix,Nickname,File As,"
        "Organization Name,Organization Title,Birthday,Notes,Labels,E-mail 1 - Label,E-mail 1 - Value,"
        "Phone 1 - Label,Phone 1 - Value,Address 1 - Label,Address 1 - City,Website 1 - Label,Website 1 - "
        "Value\r\n");
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral(
            "Ana,,Person%1,,,,,,Company %2,Engineering Manager,,\"Met at the spring meetup.\r\n\r\nInto "
            "ceramics, cycling.\",* myContacts,* Work,ana.person%1@company%2.example.com,Mobile,+1 555 %3 "
            "::: "
            "+1 555 0000,Work,Springfield,Profile,https://github.com/ana-person-%1\r\n")
                    .arg(i)
                    .arg(i % 700)
                    .arg(1000000 + i);
    }
    return text;
}

struct Run
{
    double parseMs = 0;
    double writeMs = 0;
    double snapshotMs = 0;
    qsizetype people = 0;
};

Run measure(const QString &text)
{
    QTemporaryDir dir;
    Store store(bench::openSampleDatabase(dir.path()));
    bench::waitUntilLoaded(store);
    bench::wait(store.loadSampleNetwork());

    Run run;
    QElapsedTimer timer;
    timer.start();
    const QList<ParsedRow> rows = ContactImport::parse(text);
    run.parseMs = timer.nsecsElapsed() / 1e6;
    QList<Contact> people;
    people.reserve(rows.size());
    for (const ParsedRow &row : rows)
        people.append(row.contact);

    QEventLoop snapshot;
    QObject::connect(&store, &Store::networkChanged, &snapshot, [&] {
        if (store.network()->contacts.size() >= people.size())
            snapshot.quit();
    });
    timer.restart();
    // Tags suggested, the sample removed, and no stay-in-touch target: the sheet gives none to more
    // than fifty people at once.
    const ContactImport::Summary summary = bench::wait(
        ContactImport::importContacts(store, people, ContactImport::Options { true, 0, true }, {}));
    run.writeMs = timer.nsecsElapsed() / 1e6;
    if (store.network()->contacts.size() < people.size())
        snapshot.exec();
    run.snapshotMs = timer.nsecsElapsed() / 1e6;
    run.people = summary.ids.size();
    return run;
}

void report(const char *name, const QString &text)
{
    QList<Run> runs;
    for (int i = 0; i < 3; ++i)
        runs.append(measure(text));
    std::sort(runs.begin(), runs.end(),
        [](const Run &a, const Run &b) { return a.parseMs + a.writeMs < b.parseMs + b.writeMs; });
    const Run &median = runs.at(1);
    std::printf("%-8s %6lld people, %5.1f MB: parse %7.1f ms, write %7.1f ms, parse + write %7.1f ms "
                "(best %7.1f ms), new snapshot after %7.1f ms\n",
        name, static_cast<long long>(median.people), text.toUtf8().size() / 1e6, median.parseMs,
        median.writeMs, median.parseMs + median.writeMs, runs.first().parseMs + runs.first().writeMs,
        median.snapshotMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    report("vCards", vCards(count));
    report("CSV", googleCsv(count));
    return 0;
}
