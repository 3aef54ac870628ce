/*
 * Checks that autostart is switched by a desktop entry on disk, each test using a temporary folder
 * of its own. The item is const throughout: its state is the file, not a member.
 */
#include "platform/autostartentry.h"
#include "support/testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace tst_autostartentry {

class TestAutostartEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void togglesTheAutostartEntry();
    void quotesTheProgramPath();
    void anEntryRemovedElsewhereReadsAsOff();
};

void TestAutostartEntry::togglesTheAutostartEntry()
{
    QTemporaryDir home;
    // The config/autostart folders do not exist yet, so enabling has to create them as well.
    const AutostartEntry item(
        home.path() + QStringLiteral("/config/autostart"), QStringLiteral("/opt/velka/velka"));
    QVERIFY(!item.isEnabled());
    item.setEnabled(true);
    QVERIFY(item.isEnabled());
    item.setEnabled(true); // twice is harmless
    QVERIFY(item.isEnabled());
    item.setEnabled(false);
    QVERIFY(!item.isEnabled());
    item.setEnabled(false);
    QVERIFY(!item.isEnabled());
}

void TestAutostartEntry::quotesTheProgramPath()
{
    QTemporaryDir home;
    const AutostartEntry item(home.path(), QStringLiteral("/home/a b/$x/velka"));
    item.setEnabled(true);
    QFile file(item.entryPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The quotes keep the path with its space as one argument, and the dollar sign gets a
    // backslash: "$x" is written as "\$x". The --login option stays outside the quotes.
    QVERIFY(text.contains(QStringLiteral("Exec=\"/home/a b/\\$x/velka\" --login\n")));
}

void TestAutostartEntry::anEntryRemovedElsewhereReadsAsOff()
{
    QTemporaryDir home;
    const AutostartEntry item(home.path(), QStringLiteral("/usr/bin/velka"));
    item.setEnabled(true);
    QVERIFY(QFile::remove(item.entryPath()));
    QVERIFY(!item.isEnabled());
}

VELKA_TEST_GUILESS_MAIN(TestAutostartEntry)
} // namespace tst_autostartentry
#include "tst_autostartentry.moc"
