/*
 * Lets a test script both ends of a fetch: handlers registered by path decide what the server
 * answers, and lists of addresses decide where a name leads. The server runs on the thread that
 * created it and answers only while that thread handles events, so a test waits through
 * awaitFuture rather than blocking. Lookups may come from another thread, hence the mutex in the
 * resolver. loopbackGuard joins the two and keeps a reference to the resolver, which must
 * therefore outlive the guard and its copies.
 */
#pragma once

// A small HTTP server on 127.0.0.1 for the fetcher's tests, and a fetch guard that lets the
// fetcher reach it: plain http, names resolved by a table, loopback allowed. Every other address
// gets the production test, so redirects to private addresses are still refused.

#include "fetch/fetchguard.h"
#include "fetch/linkguard.h"

#include <QCoreApplication>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

template <typename T> T awaitFuture(QFuture<T> future)
{
    // Calling result() at once would block this thread and leave the server unable to answer the
    // request being waited for.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // An exception stored in the future is thrown again here, which is how a failed fetch reaches
    // the caller.
    return future.result();
}

class TestHttpServer : public QObject
{
public:
    using Handler = std::function<void(QTcpSocket *)>;

    TestHttpServer()
    {
        // No port is named, so the system picks a free one and port() reports it.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    void route(const QByteArray &path, Handler handler) { m_routes.insert(path, std::move(handler)); }
    // The paths asked for, in order.
    QByteArrayList requests() const { return m_requests; }
    QByteArray lastRequest() const { return m_lastRequest; }

    static void respond(QTcpSocket *socket, const QByteArray &status, const QByteArray &headers,
        const QByteArray &body, bool announceLength = true)
    {
        QByteArray reply = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers;
        // Without a length the close of the connection is the only sign that the body has ended,
        // so a fetcher can't learn the size beforehand.
        if (announceLength)
            reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        reply += "\r\n" + body;
        socket->write(reply);
        // Closes only after the pending bytes have been written, so the reply isn't cut.
        socket->disconnectFromHost();
    }

    static Handler page(const QByteArray &body, const QByteArray &type = "text/html; charset=utf-8")
    {
        return [body, type](
                   QTcpSocket *socket) { respond(socket, "200 OK", "Content-Type: " + type + "\r\n", body); };
    }

    static Handler redirect(const QByteArray &location, const QByteArray &status = "302 Found")
    {
        return [location, status](
                   QTcpSocket *socket) { respond(socket, status, "Location: " + location + "\r\n", {}); };
    }

private:
    void serve(QTcpSocket *socket)
    {
        // A request can arrive in several pieces; the handler shares this buffer between calls
        // until the blank line shows up.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0 || buffer->isEmpty())
                return;
            const QByteArray request = buffer->left(end);
            buffer->clear();
            m_lastRequest = request;
            // "GET /a?x=1 HTTP/1.1" gives "/a?x=1": the query is part of the key looked up in the
            // routes.
            const QByteArray path = request.split(' ').value(1);
            m_requests.append(path);
            const Handler handler = m_routes.value(path);
            if (handler)
                handler(socket);
            else
                respond(socket, "404 Not Found", "Content-Type: text/html\r\n", "<title>missing</title>");
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QHash<QByteArray, Handler> m_routes;
    QByteArrayList m_requests;
    QByteArray m_lastRequest;
};

// Names resolved by a table the test fills; every lookup is counted.
struct FakeResolver
{
    QMutex mutex;
    QHash<QString, QList<QList<QHostAddress>>> answers; // successive answers per host; the last repeats
    QHash<QString, int> lookups;

    QList<QHostAddress> resolve(const QString &host)
    {
        QMutexLocker lock(&mutex);
        // Counts unknown names too, and yields the number of earlier lookups: 0 on the first.
        const int asked = lookups[host]++;
        const QList<QList<QHostAddress>> list = answers.value(host);
        if (list.isEmpty())
            return {};
        // With two answers the third lookup has asked = 2 and gets index 1, the last.
        return list.at(qMin<qsizetype>(asked, list.size() - 1));
    }
    void set(const QString &host, std::initializer_list<const char *> addresses)
    {
        QList<QHostAddress> answer;
        for (const char *address : addresses)
            answer.append(QHostAddress(QString::fromLatin1(address)));
        QMutexLocker lock(&mutex);
        // Adds a further answer for the host; it doesn't replace earlier ones.
        answers[host].append(answer);
    }
    int count(const QString &host)
    {
        QMutexLocker lock(&mutex);
        return lookups.value(host);
    }
};

inline FetchGuard loopbackGuard(FakeResolver &resolver, std::chrono::milliseconds deadline)
{
    FetchGuard guard;
    guard.urlCheck = isFetchableURLIgnoringScheme;
    guard.resolve
        = [&resolver](const QString &host, std::chrono::milliseconds) { return resolver.resolve(host); };
    guard.addressCheck = [](const QHostAddress &address) {
        return address == QHostAddress(QHostAddress::LocalHost) || isPublicAddress(address);
    };
    guard.protocols = QStringLiteral("http");
    guard.deadline = deadline;
    return guard;
}
