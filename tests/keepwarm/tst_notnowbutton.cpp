/*
 * Checks the button that notNowButton() makes: its wording, and what a press does. Each press asks
 * the context for an Outreach and hands it to the action, and with no Outreach to be had the
 * action is not run.
 */
#include "keepwarm/views/keepwarmpage.h"
#include "keepwarm/views/notnowbutton.h"
#include "support/testmain.h"
#include "window/workspace.h"

#include <QPushButton>
#include <QTest>

#include <memory>

namespace tst_notnowbutton {

class TestNotNowButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysWhatItDoes()
    {
        KeepWarmPageContext context;
        // The button is made without a parent, so the test owns it.
        std::unique_ptr<QPushButton> button(notNowButton(context, [](const Outreach &) {}));
        QCOMPARE(button->text(), QStringLiteral("Not Now"));
        QCOMPARE(button->toolTip(), QStringLiteral("Won’t suggest this again (Ctrl+Z brings it back)"));
        QVERIFY(!button->isDefault());
    }

    // The press acts through an Outreach made at that moment, over the board as it is then.
    void actsThroughTheOutreachOfThePress()
    {
        int boards = 0;
        KeepWarmPageContext context;
        context.outreach = [&boards] {
            KeepWarmBoard board;
            board.linkedInDue = true;
            // The number of projects marks each board: the first press sees 1, the second 2. A
            // board made in advance or reused would break that sequence.
            board.projects.resize(++boards);
            return Outreach(Outreach::Environment {}, board);
        };
        QList<qsizetype> seen;
        std::unique_ptr<QPushButton> button(notNowButton(
            context, [&seen](const Outreach &outreach) { seen.append(outreach.board().projects.size()); }));
        QCOMPARE(boards, 0);
        button->click();
        button->click();
        QCOMPARE(seen, (QList<qsizetype> { 1, 2 }));
    }

    // A default context has no outreach set, so the press must pass quietly.
    void withoutAnOutreachDoesNothing()
    {
        bool ran = false;
        std::unique_ptr<QPushButton> button(
            notNowButton(KeepWarmPageContext {}, [&ran](const Outreach &) { ran = true; }));
        button->click();
        QVERIFY(!ran);
    }
};

VELKA_TEST_WIDGETS_MAIN(TestNotNowButton)
} // namespace tst_notnowbutton
#include "tst_notnowbutton.moc"
