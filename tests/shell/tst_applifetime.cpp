#include "history/automatichistory.h"
#include "platform/defaults.h"
#include "shell/launch.h"
#include "shell/views/launchfailure.h"
#include "shell/views/mainscene.h"
#include "shell/views/velkaapp.h"
#include "store/store.h"
#include "support/testmain.h"
#include "ui/appearance.h"
#include "ui/onboarding.h"
#include "ui/textsize.h"
#include "window/views/rootview.h"
#include "window/workspace.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tst_applifetime {

// The application object makes what it shares in a fixed order and destroys it in the reverse order:
// no view outlives the Store or the Workspace, the published globals are cleared, and the shared
// instances go last. Runs contained (in-memory data and settings, no single-instance socket).
class TestAppLifetime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Defaults::keepStandardInMemory(); }
    void tearsDownInReverseOrder_data();
    void tearsDownInReverseOrder();
    void tryAgainOpensTheWindow();
};

void TestAppLifetime::tearsDownInReverseOrder_data()
{
    QTest::addColumn<bool>("atLogin");
    // Twice in one process: a second application starts from a clean slate.
    QTest::newRow("window shown") << false;
    QTest::newRow("started at login, window closed") << true;
}

void TestAppLifetime::tearsDownInReverseOrder()
{
    QFETCH(bool, atLogin);
    TextSize *outsideTextSize = &TextSize::shared();
    Onboarding *outsideOnboarding = &Onboarding::shared();
    AutomaticHistory *outsideHistory = &AutomaticHistory::shared();

    QStringList gone;
    const auto watch = [&gone](QObject *object, const QString &name) {
        QObject::connect(object, &QObject::destroyed, [&gone, name] { gone.append(name); });
    };
    QPointer<TextSize> textSize;
    QPointer<Onboarding> onboarding;
    QPointer<Appearance> appearance;
    QPointer<AutomaticHistory> history;
    QPointer<Store> store;
    QPointer<Workspace> workspace;
    QPointer<MainScene> scene;
    {
        VelkaApp app({}, QString(), atLogin, StartOptions::contained());
        // The application's own instances stand in for the ones made outside it.
        QVERIFY(&TextSize::shared() != outsideTextSize);
        QVERIFY(&Onboarding::shared() != outsideOnboarding);
        QVERIFY(&AutomaticHistory::shared() != outsideHistory);
        textSize = &TextSize::shared();
        onboarding = &Onboarding::shared();
        appearance = &Appearance::shared();
        history = &AutomaticHistory::shared();

        QVERIFY(app.init());
        QVERIFY(app.launch().isReady());
        QCOMPARE(currentStore(), app.launch().store());
        QCOMPARE(currentWorkspace(), app.workspace());
        store = currentStore();
        workspace = currentWorkspace();
        scene = app.mainScene();
        QCOMPARE(scene->isVisible(), !atLogin);

        watch(scene, QStringLiteral("main window"));
        watch(workspace, QStringLiteral("workspace"));
        watch(store, QStringLiteral("store"));
        watch(history, QStringLiteral("automatic history"));
        watch(onboarding, QStringLiteral("onboarding"));
        watch(textSize, QStringLiteral("text size"));
        watch(appearance, QStringLiteral("appearance"));
    }
    QCOMPARE(gone,
        (QStringList { QStringLiteral("main window"), QStringLiteral("workspace"), QStringLiteral("store"),
            QStringLiteral("automatic history"), QStringLiteral("onboarding"), QStringLiteral("text size"),
            QStringLiteral("appearance") }));
    QVERIFY(!currentStore());
    QVERIFY(!currentWorkspace());
    // Outside the application the earlier instances answer again.
    QCOMPARE(&TextSize::shared(), outsideTextSize);
    QCOMPARE(&Onboarding::shared(), outsideOnboarding);
    QCOMPARE(&AutomaticHistory::shared(), outsideHistory);
}

// A start that couldn't open the data shows the failure screen; once the cause is mended, Try Again
// opens the data in the same process and the window and services come up around it. A second
// failure shows its own reason.
void TestAppLifetime::tryAgainOpensTheWindow()
{
    int opens = 0;
    VelkaApp app({}, QString(), false, StartOptions::contained());
    app.setOpening([&opens] {
        ++opens;
        if (opens < 3)
            return Launch::failed(QStringLiteral("Reason %1.").arg(opens));
        Launch::Options options;
        options.throwaway = true;
        return Launch::open(options);
    });
    QVERIFY(app.init());
    QVERIFY(!app.launch().isReady());
    QVERIFY(!currentStore());

    const auto failureScreen = [&app] { return app.mainScene()->findChild<LaunchFailure *>(); };
    QVERIFY(failureScreen());
    QTest::mouseClick(failureScreen()->tryAgainButton(), Qt::LeftButton);
    QTRY_COMPARE(opens, 2);
    QTRY_VERIFY(failureScreen() && failureScreen()->message() == QStringLiteral("Reason 2."));
    QVERIFY(!app.launch().isReady());

    QTest::mouseClick(failureScreen()->tryAgainButton(), Qt::LeftButton);
    QTRY_VERIFY(app.launch().isReady());
    QCOMPARE(opens, 3);
    QCOMPARE(currentStore(), app.launch().store());
    QCOMPARE(currentWorkspace(), app.workspace());
    QVERIFY(!app.mainScene()->findChild<LaunchFailure *>());
    QVERIFY(app.mainScene()->findChild<RootView *>());
    QVERIFY(app.mainScene()->isVisible());
}

VELKA_TEST_WIDGETS_MAIN(TestAppLifetime)
} // namespace tst_applifetime
#include "tst_applifetime.moc"
