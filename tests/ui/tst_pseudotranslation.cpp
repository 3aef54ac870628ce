#include "platform/defaults.h"
#include "support/pseudotranslation.h"
#include "support/testmain.h"
#include "ui/onboarding.h"
#include "ui/statuslines.h"
#include "ui/views/welcomesheet.h"

#include <QTest>

#include <memory>

namespace tst_pseudotranslation {

// Under a made-up translation every text a person reads comes out translated: a text that
// bypasses the translation functions shows here unwrapped.
class TestPseudoTranslation : public QObject
{
    Q_OBJECT

    Defaults m_settings;

private Q_SLOTS:
    void welcomeSheetIsTranslatedWhole()
    {
        PseudoTranslation pseudo;
        Onboarding onboarding(std::make_shared<ScratchSetupMemory>(), &m_settings);
        for (const auto model : { OnDeviceModel::State::unsupported, OnDeviceModel::State::on }) {
            WelcomeSheet sheet(onboarding, 12, {}, nullptr, [model] { return model; });
            sheet.setSampleCount(12);
            const QStringList unwrapped = PseudoTranslation::unwrappedTexts(sheet);
            QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
        }
    }

    void statusLinesAreTranslatedWhole()
    {
        PseudoTranslation pseudo;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY(
            PseudoTranslation::isWrapped(historyUpdateLine(ObservedTouch::Source::messages, 3, now, now)));
        QVERIFY(PseudoTranslation::isWrapped(historyWorkingText(ObservedTouch::Source::calendar)));
        QVERIFY(PseudoTranslation::isWrapped(noteReaderUpToDateText(1)));
        QVERIFY(PseudoTranslation::isWrapped(noteReaderWaitingText()));
    }

    // Out of the made-up language again, the texts are English, plurals and all.
    void englishComesBack()
    {
        {
            PseudoTranslation pseudo;
        }
        QCOMPARE(noteReaderUpToDateText(1), QStringLiteral("Read your 1 note."));
        QCOMPARE(noteReaderUpToDateText(2), QStringLiteral("Read all 2 notes."));
    }
};

VELKA_TEST_WIDGETS_MAIN(TestPseudoTranslation)
} // namespace tst_pseudotranslation
#include "tst_pseudotranslation.moc"
