// What Velka writes to standard error as it runs: warnings for what went wrong, and nothing of
// what is there for debugging (the board built again, the clock compared) unless asked for.

#include "aiapps/aiappslog.h"
#include "backup/backuplog.h"
#include "capture/capturelog.h"
#include "commands/bar/commandslog.h"
#include "fetch/fetchlog.h"
#include "history/historylog.h"
#include "ideas/ideaslog.h"
#include "import/cards/importlog.h"
#include "keepwarm/keepwarmlog.h"
#include "notes/noteslog.h"
#include "people/peoplelog.h"
#include "platform/platformlog.h"
#include "share/sharelog.h"
#include "shell/shelllog.h"
#include "sources/sourceslog.h"
#include "store/db/dblog.h"
#include "store/storelog.h"
#include "support/testmain.h"
#include "surfaces/surfaceslog.h"
#include "ui/uilog.h"
#include "window/windowlog.h"

#include <QTest>

namespace tst_logging {

class TestLogging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quietUnlessSomethingWentWrong()
    {
        if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
            QSKIP("QT_LOGGING_RULES sets what is written");
        for (const auto category : { &lcAiapps, &lcBackup, &lcCapture, &lcCommands, &lcFetch, &lcHistory,
                 &lcIdeas, &lcImport, &lcKeepwarm, &lcNotes, &lcPeople, &lcPlatform, &lcShare, &lcShell,
                 &lcSources, &lcDatabase, &lcStore, &lcSurfaces, &lcUi, &lcWindow }) {
            const QLoggingCategory &log = category();
            QVERIFY2(!log.isDebugEnabled(), log.categoryName());
            QVERIFY2(log.isWarningEnabled(), log.categoryName());
            QVERIFY2(log.isCriticalEnabled(), log.categoryName());
        }
    }
};

VELKA_TEST_APPLESS_MAIN(TestLogging)
} // namespace tst_logging
#include "tst_logging.moc"
