#pragma once

// An X server of the test's own (Xvfb on a free display), for the tests that talk to a real one.
// `display` stays empty when Xvfb is not installed or does not come up; such tests skip.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include <xcb/xcb.h>

// An X server of the test's own on a free display, when Xvfb is installed.
class OwnXServer
{
public:
    // Tries ten displays from `first` on; tests running side by side pass different ranges.
    explicit OwnXServer(int first)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        for (int number = first; number < first + 10 && display.isEmpty(); ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            // -noreset: by default the server starts over when its last client leaves, and the
            // check below is such a client; a test connecting during the reset would be refused.
            m_server.start(xvfb,
                { QStringLiteral(":%1").arg(number), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    QStringLiteral("-noreset") });
            if (!m_server.waitForStarted(5000))
                return;
            for (int i = 0; i < 100; ++i) {
                if (m_server.state() != QProcess::Running)
                    break;
                // The socket can show before the server answers on it.
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                    && answers(QStringLiteral(":%1").arg(number))) {
                    display = QStringLiteral(":%1").arg(number);
                    break;
                }
                QTest::qWait(50);
            }
            if (display.isEmpty()) {
                m_server.kill();
                m_server.waitForFinished(3000);
            }
        }
    }
    ~OwnXServer()
    {
        m_server.terminate();
        m_server.waitForFinished(3000);
    }

    QString display;

private:
    static bool answers(const QString &name)
    {
        xcb_connection_t *connection = xcb_connect(name.toLocal8Bit().constData(), nullptr);
        const bool ok = !xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        return ok;
    }

    QProcess m_server;
};
