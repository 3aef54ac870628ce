#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <chrono>
#include <stdexcept>

// A tool could not be started; the text is the sentence to show.
class ToolStartError : public std::runtime_error
{
public:
    explicit ToolStartError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

// Runs an AI app's command-line tool the careful way: the program with its arguments as a list (no
// shell ever reads them), nothing on its standard input, what it prints thrown away, and a time
// limit after which it is stopped. Main thread.
namespace ToolRunner {

constexpr std::chrono::milliseconds defaultTimeout { 60000 };

// True when the tool ended by itself with status 0; false for any other status, a crash, or the
// time limit. The future fails with ToolStartError when the program can't be started.
QFuture<bool> run(
    const QString &tool, const QStringList &arguments, std::chrono::milliseconds timeout = defaultTimeout);

} // namespace ToolRunner
