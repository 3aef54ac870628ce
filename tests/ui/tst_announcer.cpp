/*
 * Checks how sentences are made available to a screen reader: AccessibleAnnouncer puts them into
 * the accessible description of the focused widget, or of the active window when nothing has the
 * focus, and the former text comes back afterwards. init() and cleanup() run around every test
 * function, so each starts with a fresh window whose search field has the focus and with no shared
 * announcer left over from the test before.
 */
#include "platform/announcer.h"
#include "support/testmain.h"
#include "ui/views/accessibleannouncer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace tst_announcer {

// The accessibility bus itself is not reachable on the offscreen platform; these tests follow
// what the screen reader would read: the focused widget's description.
class TestAnnouncer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void theSharedAnnouncerCanBeReplaced();
    void theFocusedWidgetSpeaks();
    void aWidgetGetsItsOwnDescriptionBackWhenTheFocusMoves();
    void theActiveWindowSpeaksWhenNothingHasTheFocus();
    void emptySentencesAreNotAnnounced();

private:
    QWidget *m_window = nullptr;
    QLineEdit *m_search = nullptr;
    QLineEdit *m_notes = nullptr;
};

void TestAnnouncer::init()
{
    m_window = new QWidget;
    m_window->setAccessibleDescription(QStringLiteral("People"));
    auto *layout = new QVBoxLayout(m_window);
    m_search = new QLineEdit(m_window);
    m_search->setAccessibleDescription(QStringLiteral("Search people"));
    m_notes = new QLineEdit(m_window);
    layout->addWidget(m_search);
    layout->addWidget(m_notes);
    m_window->show();
    m_window->activateWindow();
    // The application's focus widget belongs to its active window, so the wait comes before the
    // focus is set and checked.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_search->setFocus();
    QCOMPARE(QApplication::focusWidget(), m_search);
}

void TestAnnouncer::cleanup()
{
    // The shared announcer is process-wide, so one installed by a test would outlive it. Deleting
    // the window also deletes both line edits, its children; init() sets their pointers anew.
    Announcer::setShared(nullptr);
    delete m_window;
    m_window = nullptr;
}

void TestAnnouncer::theSharedAnnouncerCanBeReplaced()
{
    auto recording = std::make_shared<RecordingAnnouncer>();
    Announcer::setShared(recording);
    Announcer::shared().announce(QStringLiteral("Copied."));
    QCOMPARE(recording->announced, QStringList { "Copied." });

    Announcer::setShared(nullptr);
    // Passing null does not leave shared() without an object: a QuietAnnouncer takes over, so the
    // call below still has something to speak to.
    QVERIFY(dynamic_cast<QuietAnnouncer *>(&Announcer::shared()));
    Announcer::shared().announce(QStringLiteral("Copied."));
}

void TestAnnouncer::theFocusedWidgetSpeaks()
{
    AccessibleAnnouncer::install();
    Announcer::shared().announce(QStringLiteral("Added to Family."));
    QCOMPARE(m_search->accessibleDescription(), QStringLiteral("Added to Family."));
    Announcer::shared().announce(QStringLiteral("Removed from Family."));
    QCOMPARE(m_search->accessibleDescription(), QStringLiteral("Removed from Family."));
    QCOMPARE(m_notes->accessibleDescription(), QString());
}

void TestAnnouncer::aWidgetGetsItsOwnDescriptionBackWhenTheFocusMoves()
{
    AccessibleAnnouncer announcer;
    announcer.announce(QStringLiteral("Logged."));
    // The second sentence must not take "Logged." for the widget's own text: what comes back below
    // is "Search people".
    announcer.announce(QStringLiteral("Logged again."));

    m_notes->setFocus();
    QCOMPARE(QApplication::focusWidget(), m_notes);
    QCOMPARE(m_search->accessibleDescription(), QStringLiteral("Search people"));

    announcer.announce(QStringLiteral("Saved."));
    QCOMPARE(m_notes->accessibleDescription(), QStringLiteral("Saved."));
    m_search->setFocus();
    QCOMPARE(m_notes->accessibleDescription(), QString());
    QCOMPARE(m_search->accessibleDescription(), QStringLiteral("Search people"));
}

void TestAnnouncer::theActiveWindowSpeaksWhenNothingHasTheFocus()
{
    m_search->clearFocus();
    QCOMPARE(QApplication::focusWidget(), nullptr);
    AccessibleAnnouncer announcer;
    announcer.announce(QStringLiteral("Deleted."));
    QCOMPARE(m_window->accessibleDescription(), QStringLiteral("Deleted."));

    m_notes->setFocus();
    announcer.announce(QStringLiteral("Saved."));
    // Looked at only after both the focus move and the next sentence, so this does not tell which
    // of the two restored the window's text.
    QCOMPARE(m_window->accessibleDescription(), QStringLiteral("People"));
    QCOMPARE(m_notes->accessibleDescription(), QStringLiteral("Saved."));
}

void TestAnnouncer::emptySentencesAreNotAnnounced()
{
    AccessibleAnnouncer announcer;
    announcer.announce(QString());
    // An empty sentence leaves the description as it was and does not blank it.
    QCOMPARE(m_search->accessibleDescription(), QStringLiteral("Search people"));

    RecordingAnnouncer recording;
    recording.announce(QString());
    QVERIFY(recording.announced.isEmpty());
}

VELKA_TEST_WIDGETS_MAIN(TestAnnouncer)
} // namespace tst_announcer
#include "tst_announcer.moc"
