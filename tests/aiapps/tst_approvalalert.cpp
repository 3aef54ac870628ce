/*
 * Builds the message box that asks whether an AI app may use Velka, and checks its wording, its
 * default button and the answer it reports. The tests about answers store the callback's value in
 * an optional, so "not answered yet" stays distinct from a refusal. The tests that only read texts
 * never open the box and delete it themselves. The others open it, act as the user would and wait
 * for the answer to arrive through the event loop.
 */
#include "aiapps/views/approvalalert.h"
#include "support/testmain.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tst_approvalalert {

class TestApprovalAlert : public QObject
{
    Q_OBJECT

    static CodeIdentity::Client app()
    {
        // The name holds markup on purpose: the box must show the tags as typed, not turn the name
        // bold.
        return CodeIdentity::Client { QStringLiteral("k"), QStringLiteral("<b>Cursor</b>"),
            QStringLiteral("/usr/bin/cursor"), std::nullopt };
    }

    static QPushButton *button(QMessageBox *alert, const QString &text)
    {
        for (QAbstractButton *b : alert->buttons()) {
            if (b->text() == text)
                return qobject_cast<QPushButton *>(b);
        }
        return nullptr;
    }

private Q_SLOTS:
    void theTextsAndButtons()
    {
        std::optional<bool> answer;
        QPointer<QMessageBox> alert = makeApprovalAlert(app(), std::nullopt, [&](bool a) { answer = a; });
        QCOMPARE(alert->textFormat(), Qt::PlainText);
        // U+2068 and U+2069 isolate the name, so one written right to left can't reorder the rest
        // of the sentence.
        QCOMPARE(alert->text(), QStringLiteral("Allow “\u2068<b>Cursor</b>\u2069” to Use Velka?"));
        QCOMPARE(alert->informativeText(), MCPApproval::question(app(), std::nullopt).informative);
        QCOMPARE(alert->buttons().size(), 2);
        QCOMPARE(alert->defaultButton(), button(alert, QStringLiteral("Don’t Allow")));
        // No key combination may trigger Allow.
        QVERIFY(button(alert, QStringLiteral("Allow"))->shortcut().isEmpty());
        delete alert.data();
    }

    // Asked again after Velka's helper changed, the alert says so before anything else.
    void aChangedHelperIsNamedFirst()
    {
        QPointer<QMessageBox> alert = makeApprovalAlert(
            app(), std::nullopt, [](bool) {}, nullptr, true);
        QVERIFY2(alert->informativeText().startsWith(QStringLiteral(
                     "Velka’s helper program for AI apps has changed since you allowed them, in a folder "
                     "your programs can write, so every app is asked about again.")),
            qPrintable(alert->informativeText()));
        // The notice is put in front of the usual question and doesn't replace it.
        QVERIFY(alert->informativeText().endsWith(MCPApproval::question(app(), std::nullopt).informative));
        QVERIFY(!MCPApproval::question(app(), std::nullopt).informative.contains(QStringLiteral("changed")));
        delete alert.data();
    }

    void returnRefuses()
    {
        std::optional<bool> answer;
        QPointer<QMessageBox> alert = makeApprovalAlert(app(), std::nullopt, [&](bool a) { answer = a; });
        alert->open();
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        QTest::keyClick(alert, Qt::Key_Return);
        QTRY_COMPARE(answer, std::optional(false));
        // The QPointer turns null once the box is destroyed, so this shows that an answered box
        // deletes itself.
        QTRY_VERIFY(!alert);
    }

    void clickingAllowAllows()
    {
        std::optional<bool> answer;
        QPointer<QMessageBox> alert = makeApprovalAlert(app(), std::nullopt, [&](bool a) { answer = a; });
        alert->open();
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        QTest::mouseClick(button(alert, QStringLiteral("Allow")), Qt::LeftButton);
        QTRY_COMPARE(answer, std::optional(true));
    }
};

VELKA_TEST_WIDGETS_MAIN(TestApprovalAlert)
} // namespace tst_approvalalert
#include "tst_approvalalert.moc"
