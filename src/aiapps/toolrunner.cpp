/*
 * Starts one process per call and turns the first thing that happens to it, whether an exit, a
 * failed start or the time limit, into the result of a future. The three signal handlers share one
 * settle step, so later signals can't answer again. The process object has no parent and is
 * deleted by the handlers for its end or its failed start.
 */
#include "aiapps/toolrunner.h"

#include "aiapps/aiappslog.h"

#include <QCoreApplication>
#include <QProcess>
#include <QPromise>
#include <QTimer>

#include <memory>

#include <csignal>
#include <unistd.h>

ToolStartError::ToolStartError(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

namespace ToolRunner {

QFuture<bool> run(const QString &tool, const QStringList &arguments, std::chrono::milliseconds timeout)
{
    // Shared because the handlers are copyable lambdas, while a QPromise can only be moved.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();

    auto *process = new QProcess;
    process->setProgram(tool);
    process->setArguments(arguments);
    // A tool that asks a question would wait forever for an answer: it reads end of file instead.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    auto settled = std::make_shared<bool>(false);
    auto settle = [promise, settled, process](const std::function<void()> &outcome) {
        // A kill at the time limit is followed by finished, which would otherwise add a second
        // result.
        if (*settled)
            return;
        *settled = true;
        outcome();
        promise->finish();
    };
    QObject::connect(timer, &QTimer::timeout, process, [process, tool, promise, settle] {
        // The process isn't deleted here: the finished signal after the kill does that. A process
        // id of 0 must not reach the group kill, since it would signal Velka's own group.
        qCWarning(lcAiapps) << "A tool ran past its time limit and was stopped:" << tool;
        // The tool runs in a group of its own, so what it started goes with it.
        if (process->processId() > 0)
            ::kill(-pid_t(process->processId()), SIGKILL);
        process->kill();
        settle([&] { promise->addResult(false); });
    });
    QObject::connect(process, &QProcess::finished, process,
        [promise, settle, process](int code, QProcess::ExitStatus status) {
            settle([&] { promise->addResult(status == QProcess::NormalExit && code == 0); });
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
        [promise, settle, process, tool](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            qCWarning(lcAiapps) << "A tool could not be started:" << tool << process->errorString();
            settle([&] {
                promise->setException(std::make_exception_ptr(ToolStartError(
                    QCoreApplication::translate("ToolRunner", "Velka couldn’t start %1.").arg(tool))));
            });
            // Deferred, so the timer, a child of the process, still exists when the code returns
            // to this handler's caller.
            process->deleteLater();
        });
    // Runs in the child before the program does, and makes its group id equal its process id,
    // which the group kill relies on.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    process->start();
    timer->start(timeout);
    return future;
}

} // namespace ToolRunner
