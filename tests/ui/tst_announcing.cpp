/*
 * Checks when an Announcing attached to a view speaks its text through the shared announcer: once
 * the view is on screen, and again for a different text. init() puts a fresh RecordingAnnouncer in
 * place for every test, so the expected lists start empty and hold only what that test caused.
 */
#include "platform/announcer.h"
#include "support/testmain.h"
#include "ui/views/announcing.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace tst_announcing {

// Spoken feedback through the shared announcer, recorded.
class TestAnnouncing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_recording = std::make_shared<RecordingAnnouncer>();
        Announcer::setShared(m_recording);
    }
    void cleanup() { Announcer::setShared(nullptr); }

    void announceSpeaksThroughTheSharedAnnouncer()
    {
        announce(QStringLiteral("Copied."));
        announce(QString());
        QCOMPARE(m_recording->announced, QStringList { "Copied." });
    }

    void speaksOnceOnScreenThenEachChange()
    {
        QWidget page;
        new QVBoxLayout(&page);
        auto *notice = new QLabel(&page);
        page.layout()->addWidget(notice);
        Announcing *announcing = Announcing::attach(notice, QStringLiteral("Added LinkedIn."));
        QVERIFY(m_recording->announced.isEmpty()); // not on screen yet
        // Showing the page shows its child label too, which is what releases the waiting sentence.
        page.show();
        QCOMPARE(m_recording->announced, QStringList { "Added LinkedIn." });

        announcing->setText(QStringLiteral("Added LinkedIn.")); // a redraw with the same text
        QCOMPARE(m_recording->announced.size(), 1);
        announcing->setText(QStringLiteral("Added X."));
        QCOMPARE(m_recording->announced, (QStringList { "Added LinkedIn.", "Added X." }));

        // Changed while off screen: spoken when it comes back, once.
        notice->hide();
        announcing->setText(QStringLiteral("Removed X."));
        QCOMPARE(m_recording->announced.size(), 2);
        notice->show();
        QCOMPARE(m_recording->announced, (QStringList { "Added LinkedIn.", "Added X.", "Removed X." }));
    }

    void attachedToAViewOnScreenSpeaksAtOnce()
    {
        QLabel notice;
        // Shown before attaching, so no later show event can set off the sentence; attach() has to
        // notice that the view is already visible.
        notice.show();
        Announcing::attach(&notice, QStringLiteral("Saved."));
        QCOMPARE(m_recording->announced, QStringList { "Saved." });
    }

private:
    // Shared with Announcer, so a test can read what was spoken through it.
    std::shared_ptr<RecordingAnnouncer> m_recording;
};

VELKA_TEST_WIDGETS_MAIN(TestAnnouncing)
} // namespace tst_announcing
#include "tst_announcing.moc"
