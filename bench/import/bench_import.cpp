// Measures importing people: a vCard file of 10,000 cards and a CSV export of 10,000 rows, each
// read into rows and then saved through the import write into a real encrypted database in a
// temporary folder (the sample network in it, so its removal is part of the write).
//
// With "hostile", it reads hostile files instead, each written to a temporary folder first, through
// the import sheet as the window uses it (read, decoded, parsed and previewed off the main thread):
// the time from Open to the preview or the refusal, the peak memory the reading added, and the
// longest the main thread's event loop went without turning meanwhile.

#include "../common/samplestore.h"

#include "import/contactimport.h"
#include "import/importsheet.h"
#include "import/importtext.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <malloc.h>

namespace {

// Builds `count` cards that differ only by index. Names, addresses and phone numbers are unique,
// while companies repeat every 700 cards, so cards 0, 700 and 1400 all name Company 0. The fixed
// text makes the parser undo an escaped comma, grouped `item1.` properties, an encoded photo and a
// folded line: "ab", a line break and " out our app." join to "about our app." once the leading
// space is dropped.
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

// Each row fills the 21 header columns, with consecutive commas standing for empty ones, so a
// column added to the header needs a matching field in the row. The quoted note holds a comma and
// a blank line, so one row spans three lines of text and can't be found by splitting at line ends.
// One phone cell carries two numbers joined by ":::".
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
    // Counted from the start of the write, not from its end, so it includes writeMs.
    double snapshotMs = 0;
    // The number of ids the import returned, not the number of rows parsed.
    qsizetype people = 0;
};

// Every run gets its own new database, so people saved by one run can't be matched by the next.
// The folder is declared before the store and so outlives it: locals are destroyed in reverse
// order.
Run measure(const QString &text)
{
    QTemporaryDir dir;
    Store store(bench::openSampleDatabase(dir.path()));
    bench::waitUntilLoaded(store);
    // The sample has to be in place before the timers start, because removing it is part of the
    // write being measured.
    bench::wait(store.loadSampleNetwork());

    Run run;
    QElapsedTimer timer;
    timer.start();
    const QList<ParsedRow> rows = ContactImport::parse(text);
    run.parseMs = timer.nsecsElapsed() / 1e6;
    // Copying the contacts out of the rows falls between the two timings and counts towards
    // neither.
    QList<Contact> people;
    people.reserve(rows.size());
    for (const ParsedRow &row : rows)
        people.append(row.contact);

    // Connected before the import starts, so a snapshot published while the import is still being
    // waited for isn't missed.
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
    // A quit() on a loop that isn't running has no effect. If the full snapshot came during the
    // import, exec() would wait for another signal that may never come, so the count is checked
    // first.
    if (store.network()->contacts.size() < people.size())
        snapshot.exec();
    // The timer wasn't restarted after the write. With the snapshot already there, this figure is
    // almost equal to writeMs.
    run.snapshotMs = timer.nsecsElapsed() / 1e6;
    run.people = summary.ids.size();
    return run;
}

// Sorts three runs by parse plus write and takes the middle one. All the figures printed come from
// that single run, except the best time, which is the first in the order.
void report(const char *name, const QString &text)
{
    QList<Run> runs;
    for (int i = 0; i < 3; ++i)
        runs.append(measure(text));
    std::sort(runs.begin(), runs.end(),
        [](const Run &a, const Run &b) { return a.parseMs + a.writeMs < b.parseMs + b.writeMs; });
    const Run &median = runs.at(1);
    // The size is that of the text as UTF-8, in units of 1,000,000 bytes; the hostile report below
    // divides by 1024 * 1024 instead.
    std::printf("%-8s %6lld people, %5.1f MB: parse %7.1f ms, write %7.1f ms, parse + write %7.1f ms "
                "(best %7.1f ms), new snapshot after %7.1f ms\n",
        name, static_cast<long long>(median.people), text.toUtf8().size() / 1e6, median.parseMs,
        median.writeMs, median.parseMs + median.writeMs, runs.first().parseMs + runs.first().writeMs,
        median.snapshotMs);
}

// --- Hostile files --------------------------------------------------------------------------------

// A field of /proc/self/status in kB.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // `field` must include the colon. For "VmRSS:" and a line such as "VmRSS:   5120 kB", the name
    // is cut off, the padding trimmed and the part before the next space read, giving 5120. A
    // field that isn't found gives 0, as does a file that can't be opened.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Writes a file made by `write`, a piece at a time, and returns its path.
QString writeFile(const QTemporaryDir &dir, const char *name, const std::function<void(QFile &)> &write)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The file is flushed and closed when `file` goes out of scope, so it is complete by the time
    // the caller has the path. It lasts as long as the caller's `dir`.
    write(file);
    return path;
}

// Everything but the note follows from `i`, so the same index gives the same card. The note is
// written as one unfolded line, whatever its length.
QByteArray card(int i, const QByteArray &note = "Met at the spring meetup. Into ceramics\\, cycling.")
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person" + QByteArray::number(i) + ";Sam;;;\r\nFN:Sam Person"
        + QByteArray::number(i) + "\r\nORG:Company " + QByteArray::number(i % 700)
        + ";Team\r\nEMAIL;type=INTERNET:sam.person" + QByteArray::number(i)
        + "@example.com\r\nTEL;type=CELL:+1 555 " + QByteArray::number(1000000 + i) + "\r\nNOTE:" + note
        + "\r\nEND:VCARD\r\n";
}

// `bytes` is the target for the whole file, counting what was written before the call; the last
// row may run slightly past it. The four fields follow the order Name, Email, Phone, Company and
// contain no quotes, so they never close a quote opened earlier.
void csvRows(QFile &file, qint64 bytes)
{
    for (int i = 0; file.size() < bytes; ++i)
        file.write("Person " + QByteArray::number(i) + ",person" + QByteArray::number(i)
            + "@example.com,+1 555 " + QByteArray::number(1000000 + i) + ",Company "
            + QByteArray::number(i % 700) + "\r\n");
}

struct Hostile
{
    double readMs = 0;
    // Growth over the memory resident just before the reading, not the total of the process.
    double peakMb = 0;
    // The longest gap between two turns of the main thread's event loop.
    double stallMs = 0;
    qsizetype rows = 0;
    // Empty when the sheet reported no problem.
    QString problem;
};

// One reading through the sheet, as the window does it, against the people of `store` (none
// without one).
Hostile readHostile(const QString &path, Store *store = nullptr)
{
    // Gives freed heap memory back to the system. Otherwise a run could reuse pages left over from
    // the one before, and its growth would look smaller than it is.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Resets the peak to what is held now.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // The write is buffered and reaches the kernel at the latest here, so the file has to be
    // closed before the starting memory is read.
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    Hostile result;
    {
        ImportSheet sheet(store);
        QElapsedTimer beat;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(5);
        // Each tick takes the time since the last one and starts counting again. An idle loop
        // gives about 5 ms; if something holds the main thread for 80 ms, the next tick arrives
        // late and records at least that.
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart()); });
        QEventLoop loop;
        // Changes signalled while the sheet is still reading are passed over. The first one in
        // another stage, preview or refusal, ends the wait.
        QObject::connect(&sheet, &ImportSheet::changed, &loop, [&] {
            if (sheet.stage() != ImportSheet::Stage::reading)
                loop.quit();
        });
        QElapsedTimer timer;
        timer.start();
        // Must be running before the first tick, which calls restart() on it.
        beat.start();
        tick.start();
        sheet.openFile(QUrl::fromLocalFile(path));
        loop.exec();
        result.readMs = timer.nsecsElapsed() / 1e6;
        result.stallMs = double(longest);
        result.rows = sheet.rows().size();
        result.problem = sheet.problem().value_or(QString());
        // The high-water mark since the reset, less the starting size, both in kB: 150,000 against
        // 98,800 gives 50 MB.
        result.peakMb = (statusKb("VmHWM:") - before) / 1024.0;
    }
    return result;
}

// Reads the file three times. The time, rows and problem come from the median run by time, but
// memory and stall are the worst of the three, since a single bad run already misses those aims.
void reportHostile(const char *name, const QString &path, Store *store = nullptr)
{
    const double fileMb = QFile(path).size() / (1024.0 * 1024.0);
    QList<Hostile> runs;
    for (int i = 0; i < 3; ++i)
        runs.append(readHostile(path, store));
    std::sort(
        runs.begin(), runs.end(), [](const Hostile &a, const Hostile &b) { return a.readMs < b.readMs; });
    const Hostile &median = runs.at(1);
    double peak = 0;
    double stall = 0;
    for (const Hostile &run : runs) {
        peak = std::max(peak, run.peakMb);
        stall = std::max(stall, run.stallMs);
    }
    // A peak of 50 MB on a 20 MB file prints as 2.5x. A file of size 0 prints 0.0 rather than
    // dividing by zero.
    std::printf("%-30s %6.1f MB: read %7.1f ms (aim 2000), peak +%6.1f MB = %4.1fx the file (aim 4x), "
                "longest stall %4.0f ms (aim 100); %lld rows%s%s\n",
        name, fileMb, median.readMs, peak, fileMb > 0 ? peak / fileMb : 0.0, stall,
        static_cast<long long>(median.rows), median.problem.isEmpty() ? "" : ": ",
        qPrintable(median.problem.left(60)));
    // Shows each result as soon as it is ready, even when the output goes to a pipe or a file.
    std::fflush(stdout);
}

void hostileFiles()
{
    QTemporaryDir dir;
    constexpr qint64 mb = 1024 * 1024;
    // The quote before the phone number is never closed, so by CSV quoting the rest of the 20 MB
    // belongs to one field.
    reportHostile("CSV, row 2 opens a quote", writeFile(dir, "open-quote.csv", [](QFile &file) {
        file.write("Name,Email,Phone,Company\r\nAnn Lee,ann@example.com,\"+1 555 0100,Acme\r\n");
        csvRows(file, 20 * mb);
    }));
    // Here the quote opens at the very first byte, so not even the header can be read as columns.
    reportHostile("CSV, header opens a quote", writeFile(dir, "header-quote.csv", [](QFile &file) {
        file.write("\"Name,Email,Phone,Company\r\n");
        csvRows(file, 20 * mb);
    }));
    // This quote is closed, so the file is well formed; Bob Ray's row after it shows whether
    // reading carries on behind the huge field.
    reportHostile("CSV, a 20 MB quoted name", writeFile(dir, "long-name.csv", [](QFile &file) {
        file.write("Name,Email\r\n\"Ann Lee, ");
        file.write(QByteArray(20 * mb, 'w'));
        file.write("\",ann@example.com\r\nBob Ray,bob@example.com\r\n");
    }));
    // The header has 100,002 columns while the rows below it have four fields each.
    reportHostile("CSV, 100,000 columns", writeFile(dir, "columns.csv", [](QFile &file) {
        file.write("Name,Email");
        for (int i = 0; i < 100000; ++i)
            file.write(",Column " + QByteArray::number(i));
        file.write("\r\n");
        csvRows(file, 2 * mb);
    }));
    reportHostile("vCard, 49 MB", writeFile(dir, "cards.vcf", [](QFile &file) {
        for (int i = 0; file.size() < 49 * mb; ++i)
            file.write(card(i));
    }));
    // Only about 7 MB, so the strain comes from the number of cards rather than from their size.
    reportHostile("vCard, 200,000 cards", writeFile(dir, "many-cards.vcf", [](QFile &file) {
        for (int i = 0; i < 200000; ++i)
            file.write("BEGIN:VCARD\r\nFN:P" + QByteArray::number(i) + "\r\nEND:VCARD\r\n");
    }));
    reportHostile("vCard, an 8 MB note",
        writeFile(dir, "note.vcf", [](QFile &file) { file.write(card(1, QByteArray(8 * mb, 'n'))); }));
    // 10 MB of plain ASCII doubles to 20 MB at two bytes a character. With no byte order mark, the
    // encoding has to be worked out from the bytes themselves.
    reportHostile("UTF-16 without a mark, 20 MB", writeFile(dir, "utf16.csv", [](QFile &file) {
        QByteArray text = "Name,Email,Phone,Company\r\n";
        for (int i = 0; text.size() < 10 * mb; ++i)
            text += "Person " + QByteArray::number(i) + ",p" + QByteArray::number(i) + "@example.com,+1 555 "
                + QByteArray::number(1000000 + i) + ",Acme\r\n";
        const QString decoded = QString::fromUtf8(text);
        // Written in the byte order of the machine; size() counts 16-bit units, hence the factor
        // of two.
        file.write(reinterpret_cast<const char *>(decoded.utf16()), decoded.size() * 2);
    }));
    reportHostile("UTF-8 with Windows-1252 lines", writeFile(dir, "mixed.csv", [](QFile &file) {
        file.write("Name,Email,Phone,Company\r\n");
        for (int i = 0; file.size() < 20 * mb; ++i)
            file.write((i % 100 == 0 ? QByteArray("Ren\xE9 ") : QByteArray("Caf\xC3\xA9 "))
                + QByteArray::number(i) + ",p" + QByteArray::number(i) + "@example.com,+1 555 "
                + QByteArray::number(1000000 + i) + ",Acme\r\n");
    }));
    {
        // The same file read again once its people are stored: every row is matched.
        const QString path = writeFile(dir, "again.vcf", [](QFile &file) {
            for (int i = 0; i < 20000; ++i)
                file.write(card(i));
        });
        QTemporaryDir storeDir;
        Store store(bench::openSampleDatabase(storeDir.path()));
        bench::waitUntilLoaded(store);
        QList<Contact> people;
        // Goes through the same decoding and parsing as a real import, so what is stored matches
        // what the later reading finds in the file.
        for (const ParsedRow &row : ContactImport::parse(*readImportText(QUrl::fromLocalFile(path))))
            people.append(row.contact);
        bench::wait(
            ContactImport::importContacts(store, people, ContactImport::Options { false, 0, true }, {}));
        QEventLoop loaded;
        QObject::connect(&store, &Store::networkChanged, &loaded, [&] {
            if (store.network()->contacts.size() >= people.size())
                loaded.quit();
        });
        // The snapshot must hold these people before the sheet opens the file, or there would be
        // nothing to match the rows against. The count is checked first for the same reason as in
        // measure().
        if (store.network()->contacts.size() < people.size())
            loaded.exec();
        // readHostile() only previews and never saves, so all three runs meet the same stored
        // people.
        reportHostile("vCard, 20,000 already stored", path, &store);
    }
    reportHostile("vCard, 51 MB (over the cap)", writeFile(dir, "too-large.vcf", [](QFile &file) {
        for (int i = 0; file.size() < 51 * mb; ++i)
            file.write(card(i));
    }));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "hostile") == 0) {
        hostileFiles();
        return 0;
    }
    // An argument that isn't a number becomes 0, which gives an empty vCard text and a CSV with
    // only its header.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    report("vCards", vCards(count));
    report("CSV", googleCsv(count));
    return 0;
}
