/*
 * Checks what two status widgets show for a given state: the words on their labels and buttons,
 * whether they hide themselves, and whether a progress bar exists. The data rows carry enum values
 * as ints, which the tests cast back before building a fresh view, so no state passes from row to
 * row. Two further tests build one view directly, the first to press its button and the second to
 * read the range of its bar.
 */
#include "support/testmain.h"
#include "ui/views/statusviews.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace tst_statusviews {

namespace {

// Searches the whole tree below the widget and puts label texts before button texts, whatever
// their place in the layout. Empty labels are skipped, but a button without text still adds an
// empty entry. Hidden children count too.
QStringList texts(const QWidget &widget)
{
    QStringList all;
    for (const QLabel *label : widget.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            all << label->text();
    for (const QPushButton *button : widget.findChildren<QPushButton *>())
        all << button->text();
    return all;
}

// A text ending in Z is read as UTC, so the result does not depend on the time zone of the
// machine. Text that cannot be parsed gives an invalid QDateTime, not a failure here.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

class TestStatusViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyStatus_data();
    void historyStatus();
    void historyButtonsRunTheirActions();
    void noteReaderStatus_data();
    void noteReaderStatus();
    void readingWithNoTotalShowsAnEmptyBar();
};

void TestStatusViews::historyStatus_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("source");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("visible");
    const int messages = int(ObservedTouch::Source::messages);
    const int calendar = int(ObservedTouch::Source::calendar);
    QTest::newRow("failed") << int(HistoryState::Kind::failed) << messages
                            << QStringList { QStringLiteral("The chat database is locked.") } << true;
    QTest::newRow("off shows nothing") << int(HistoryState::Kind::off) << calendar << QStringList {} << false;
    // No access right to grant on this system: nothing to show or press.
    QTest::newRow("needs access, calendar")
        << int(HistoryState::Kind::needsAccess) << calendar << QStringList {} << false;
    QTest::newRow("needs access, messages")
        << int(HistoryState::Kind::needsAccess) << messages << QStringList {} << false;
    QTest::newRow("working") << int(HistoryState::Kind::working) << messages
                             << QStringList { QStringLiteral("Reading Messages…") } << true;
}

void TestStatusViews::historyStatus()
{
    QFETCH(int, kind);
    QFETCH(int, source);
    QFETCH(QStringList, expected);
    QFETCH(bool, visible);
    HistoryState state;
    state.kind = HistoryState::Kind(kind);
    // Set for every row, not just the failed one, so the other rows also prove that a message left
    // in the state is not shown.
    state.message = QStringLiteral("The chat database is locked.");
    // The window is never shown, so isVisible() would be false for every row. A child that was not
    // hidden itself still answers false to isHidden(), which is why the view needs this parent.
    // The parent also deletes the view.
    QWidget window;
    auto *view
        = new HistoryStatus(state, ObservedTouch::Source(source), QDateTime::currentDateTimeUtc(), &window);
    QCOMPARE(texts(*view), expected);
    QCOMPARE(!view->isHidden(), visible);
}

void TestStatusViews::historyButtonsRunTheirActions()
{
    HistoryState state;
    state.kind = HistoryState::Kind::updated;
    state.count = 1;
    state.updatedAt = at(QStringLiteral("2026-03-01T09:00:00Z"));
    int refreshed = 0;
    HistoryStatus view(state, ObservedTouch::Source::messages, at(QStringLiteral("2026-03-01T10:00:00Z")));
    connect(&view, &HistoryStatus::refreshRequested, this, [&refreshed] { ++refreshed; });
    const auto buttons = view.findChildren<QPushButton *>();
    // A failed QCOMPARE leaves the test, so first() below is never called on an empty list.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("Update Now"));
    buttons.first()->click();
    QCOMPARE(refreshed, 1);
}

void TestStatusViews::noteReaderStatus_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("hasBar");
    QTest::newRow("unavailable") << int(NoteReaderState::Kind::unavailable) << true << false;
    QTest::newRow("reading") << int(NoteReaderState::Kind::reading) << true << true;
    QTest::newRow("up to date") << int(NoteReaderState::Kind::upToDate) << true << false;
    QTest::newRow("off shows nothing") << int(NoteReaderState::Kind::off) << false << false;
    QTest::newRow("waiting has no bar") << int(NoteReaderState::Kind::waiting) << true << false;
}

void TestStatusViews::noteReaderStatus()
{
    QFETCH(int, kind);
    QFETCH(bool, visible);
    QFETCH(bool, hasBar);
    NoteReaderState state;
    state.kind = NoteReaderState::Kind(kind);
    // Given to every kind, so a row without a bar lacks it because of its kind and not for want of
    // numbers.
    state.done = 3;
    state.of = 10;
    QWidget window;
    auto *view = new NoteReaderStatus(state, &window);
    QCOMPARE(!view->isHidden(), visible);
    QCOMPARE(view->findChild<QProgressBar *>() != nullptr, hasBar);
}

void TestStatusViews::readingWithNoTotalShowsAnEmptyBar()
{
    // The total keeps its default here. A QProgressBar whose minimum and maximum are both 0 turns
    // into a busy indicator, so the view has to use a maximum of 1 with value 0 to look empty.
    NoteReaderState state;
    state.kind = NoteReaderState::Kind::reading;
    NoteReaderStatus view(state);
    const auto *bar = view.findChild<QProgressBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->maximum(), 1);
    QCOMPARE(bar->value(), 0);
}

VELKA_TEST_WIDGETS_MAIN(TestStatusViews)
} // namespace tst_statusviews
#include "tst_statusviews.moc"
