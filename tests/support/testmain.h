#pragma once

// The tests of one folder are linked into one program (tests/bin/tst_<folder>), which runs
// the test file named by its first argument: "tst_store migrations" runs tst_migrations.cpp
// and nothing else, so every test still runs in a process of its own. A test file ends with
// one of the macros below instead of QTEST_MAIN and its kin; each makes the same application
// object Qt's own macro makes.

#include "lang/translations.h"

#include <QtTest/QTest>

#include <QCoreApplication>
#include <QString>

// Waiting for a condition: Qt's five seconds are too short for a loaded two-core machine under
// the sanitizers. A met condition returns at once; only a failing test waits the longer time out.
#define VELKA_TRY_TIMEOUT 30000
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), VELKA_TRY_TIMEOUT)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                                \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), VELKA_TRY_TIMEOUT)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), (expected), VELKA_TRY_TIMEOUT)

namespace TestMain {

using Entry = int (*)(int argc, char *argv[]);

// Records a test file's entry under its file name without the "tst_" and the extension.
bool registerEntry(const char *file, Entry entry);

// The test the program was started for ("migrations"): a test that starts its own program
// again passes it as the first argument.
QString currentName();

} // namespace TestMain

#define TESTMAIN_CONCAT_(a, b) a##b
#define TESTMAIN_CONCAT(a, b) TESTMAIN_CONCAT_(a, b)

// A test file with a main of its own: `static int run(int argc, char *argv[]) {…}` and then
// VELKA_TEST_ENTRY(run).
#define VELKA_TEST_ENTRY(function)                                                                           \
    static const bool TESTMAIN_CONCAT(testMainRegistered, __COUNTER__)                                       \
        = TestMain::registerEntry(__FILE__, function);

#define VELKA_TEST_RUN_WITH_APP(TestObject, Application)                                                     \
    static int TESTMAIN_CONCAT(testMain_, TestObject)(int argc, char *argv[])                                \
    {                                                                                                        \
        QTest::Internal::callInitMain<TestObject>();                                                         \
        Application app(argc, argv);                                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        Translations::install(app);                                                                          \
        TestObject test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                              \
    }                                                                                                        \
    VELKA_TEST_ENTRY(TESTMAIN_CONCAT(testMain_, TestObject))

// As QTEST_MAIN with QtWidgets: a QApplication.
#define VELKA_TEST_WIDGETS_MAIN(TestObject) VELKA_TEST_RUN_WITH_APP(TestObject, QApplication)
// As QTEST_MAIN with QtGui only: a QGuiApplication.
#define VELKA_TEST_GUI_MAIN(TestObject) VELKA_TEST_RUN_WITH_APP(TestObject, QGuiApplication)

// As QTEST_GUILESS_MAIN: a QCoreApplication.
#define VELKA_TEST_GUILESS_MAIN(TestObject)                                                                  \
    static int TESTMAIN_CONCAT(testMain_, TestObject)(int argc, char *argv[])                                \
    {                                                                                                        \
        QTest::Internal::callInitMain<TestObject>();                                                         \
        QCoreApplication app(argc, argv);                                                                    \
        Translations::install(app);                                                                          \
        TestObject test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                              \
    }                                                                                                        \
    VELKA_TEST_ENTRY(TESTMAIN_CONCAT(testMain_, TestObject))

// As QTEST_APPLESS_MAIN: no application object.
#define VELKA_TEST_APPLESS_MAIN(TestObject)                                                                  \
    static int TESTMAIN_CONCAT(testMain_, TestObject)(int argc, char *argv[])                                \
    {                                                                                                        \
        QTest::Internal::callInitMain<TestObject>();                                                         \
        TestObject test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                              \
    }                                                                                                        \
    VELKA_TEST_ENTRY(TESTMAIN_CONCAT(testMain_, TestObject))
