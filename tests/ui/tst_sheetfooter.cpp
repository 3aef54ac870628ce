/*
 * Checks the footer of a sheet: its failure line, its two buttons and an optional widget in front
 * of them. The failure line is hidden until showFailure() and empty again after hideFailure(), and
 * its colour follows the shared appearance, which the tests override.
 */
#include "support/testmain.h"
#include "ui/appearance.h"
#include "ui/theme.h"
#include "ui/views/sheetfooter.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_sheetfooter {

class TestSheetFooter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The override is shared by the whole process. Qt Test calls this after each test, also after
    // a failed one, so no look leaks into the next.
    void cleanup() { Appearance::shared().setOverride(std::nullopt); }

    void aFailureShowsUntilHidden()
    {
        SheetFooter footer;
        footer.show();
        // The footer is shown first, since a label in a hidden parent would count as invisible
        // anyway.
        QVERIFY(!footer.failureLabel()->isVisible());
        QCOMPARE(footer.failure(), QString());
        footer.showFailure(QStringLiteral("The disk said no."));
        QVERIFY(footer.failureLabel()->isVisible());
        QCOMPARE(footer.failure(), QStringLiteral("The disk said no."));
        // A sentence from the store is shown as it is.
        QCOMPARE(footer.failureLabel()->textFormat(), Qt::PlainText);
        footer.hideFailure();
        QVERIFY(!footer.failureLabel()->isVisible());
        QCOMPARE(footer.failure(), QString());
    }

    void theFailureFollowsTheAppearance()
    {
        Appearance::shared().setOverride(Appearance::State { false, false, false });
        SheetFooter footer;
        QCOMPARE(footer.failureLabel()->palette().color(QPalette::WindowText), Theme::coral());
        Appearance::shared().setOverride(Appearance::State { true, false, false });
        QCOMPARE(footer.failureLabel()->palette().color(QPalette::WindowText), Theme::coral());
        // The two looks must have different corals, or the comparisons above would pass for a
        // label that kept its old colour.
        QVERIFY(Theme::coral(Appearance::State { true, false, false })
            != Theme::coral(Appearance::State { false, false, false }));
    }

    void escapeCancelsAndThePrimaryLeads()
    {
        SheetFooter footer;
        QCOMPARE(footer.cancelButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(footer.cancelButton()->shortcut(), QKeySequence(Qt::Key_Escape));
        QVERIFY(footer.primaryButton()->isDefault());
        // Keeps Enter with the primary button even when Cancel has the focus.
        QVERIFY(!footer.cancelButton()->autoDefault());
    }

    void aLeadingWidgetStandsFirst()
    {
        SheetFooter footer;
        // Created without a parent: setLeading() makes the footer its parent, and so its owner.
        auto *count = new QLabel(QStringLiteral("2 picked"));
        footer.setLeading(count);
        footer.resize(400, 80);
        footer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&footer));
        QCOMPARE(count->parentWidget(), &footer);
        // Positions are meaningful only after the layout has run, hence the wait above.
        QVERIFY(count->geometry().right() < footer.cancelButton()->geometry().left());
        QVERIFY(footer.cancelButton()->geometry().right() < footer.primaryButton()->geometry().left());
    }
};

VELKA_TEST_WIDGETS_MAIN(TestSheetFooter)
} // namespace tst_sheetfooter
#include "tst_sheetfooter.moc"
