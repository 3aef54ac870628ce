/*
 * Drives a connection over a real socket pair: a test writes raw bytes at one end, then checks
 * which lines the answerer was handed, which replies come back and when the connection closes.
 * "echo " lines are replied to at once with "re " and the rest, while "hold" and "tools/call"
 * lines wait until finishHeld() gives their reply by index. The test and the answerer share one
 * state object, where handed and held lines are recorded. The connection works from the event
 * loop, so tests flush or poll before checking what it did.
 */
#include "aiapps/mcpconnection.h"
#include "sockettesting.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace tst_mcpconnection {

class TestMCPConnection : public QObject
{
    Q_OBJECT

    struct Peer
    {
        // Shared with the answerer, which the connection owns, so the record can still be read
        // once the connection has deleted itself.
        std::shared_ptr<ManualAnswerer::State> state = std::make_shared<ManualAnswerer::State>();
        // Becomes null when the connection is deleted, which it can do by itself; isOpen() and the
        // destructor therefore test it first.
        QPointer<MCPConnection> connection;
        int fd = -1;
        int closes = 0;

        Peer()
        {
            auto [mine, theirs] = socketPair();
            fd = theirs;
            connection = new MCPConnection(mine, std::make_unique<ManualAnswerer>(state));
            // Connected before start(), so even an early close is counted. The lambda writes to
            // this Peer, which therefore has to stay where it is while the connection lives.
            QObject::connect(connection, &MCPConnection::closed, connection, [this] { ++closes; });
            connection->start();
        }
        ~Peer()
        {
            // Runs in the destructor's body, while closes still exists, and before the peer's end
            // is closed.
            if (connection)
                delete connection.data();
            ::close(fd);
        }
        bool isOpen() const { return connection && !connection->isClosed(); }
    };

private Q_SLOTS:
    void linesAreCutAtNewlines_data()
    {
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QList<QByteArray>>("handed");
        QTest::newRow("two in one read")
            << QList<QByteArray> { "echo a\necho b\n" } << QList<QByteArray> { "echo a", "echo b" };
        QTest::newRow("one over three reads")
            << QList<QByteArray> { "ec", "ho ", "a\n" } << QList<QByteArray> { "echo a" };
        QTest::newRow("empty lines skipped")
            << QList<QByteArray> { "\n\necho a\n\n" } << QList<QByteArray> { "echo a" };
        // Only the newline is cut off. What is left of "\r\n" is one byte long, so it doesn't
        // count as an empty line.
        QTest::newRow("a lone carriage return is a line")
            << QList<QByteArray> { "\r\n" } << QList<QByteArray> { "\r" };
        QTest::newRow("invalid UTF-8 is handed on unchanged")
            << QList<QByteArray> { QByteArray("echo \xff\xfe\xc3(\n") }
            << QList<QByteArray> { "echo \xff\xfe\xc3(" };
        QTest::newRow("no final newline, no line")
            << QList<QByteArray> { "echo a\necho b" } << QList<QByteArray> { "echo a" };
    }
    void linesAreCutAtNewlines()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QList<QByteArray>, handed);
        Peer peer;
        for (const QByteArray &bytes : writes) {
            QVERIFY(sendAll(peer.fd, bytes));
            // Gives the connection a turn after each write. Without it "ec", "ho " and "a\n" could
            // arrive in a single read and the row would test nothing new.
            flush();
        }
        QTRY_COMPARE(peer.state->handed, handed);
        // Counts the replies to expect: two for "echo a\necho b\n", none for the lone carriage
        // return.
        qsizetype echoes = 0;
        for (const QByteArray &line : handed)
            echoes += line.startsWith("echo ");
        QByteArray replies = readLines(peer.fd, int(echoes));
        QCOMPARE(replies.count('\n'), echoes);
        QVERIFY(peer.isOpen());
    }

    void anUnfinishedLineDiesWithTheConnection()
    {
        Peer peer;
        QVERIFY(sendAll(peer.fd, "echo a"));
        // The bytes are read before the half-close, which ends only the sending side, so the test
        // can still see the connection end its own.
        flush();
        ::shutdown(peer.fd, SHUT_WR);
        QVERIFY(waitForEnd(peer.fd));
        QVERIFY(peer.state->handed.isEmpty());
        QCOMPARE(peer.closes, 1);
    }

    void unfinishedLineLimit_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("open");
        QTest::newRow("1 MiB stays open") << MCPConnection::unfinishedLineLimit << true;
        // The limit itself is allowed: an unfinished line of exactly that size stays open, and the
        // next byte closes.
        QTest::newRow("one byte more closes") << MCPConnection::unfinishedLineLimit + 1 << false;
    }
    void unfinishedLineLimit()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, open);
        Peer peer;
        // The result is left unchecked, because in the closing row the connection may go while
        // bytes are still being sent.
        sendAll(peer.fd, QByteArray(size, 'x'));
        // Needed by the open row, where the check below is true from the start and would pass
        // before the bytes were read.
        flush();
        QTRY_COMPARE(peer.isOpen(), open);
        if (open) {
            // The line is still answered once its newline comes.
            QVERIFY(sendAll(peer.fd, "\necho after\n"));
            // The long line is handed on too but yields no output here, so one reply goes with two
            // handed lines.
            QCOMPARE(readLines(peer.fd, 1), QByteArray("re after\n"));
            QCOMPARE(peer.state->handed.size(), 2);
            QCOMPARE(peer.state->handed.first().size(), size);
        }
    }

    void aLineLongerThanTheLimitClosesTheConnection()
    {
        // A 3 MiB line arrives over many reads; what stays unfinished after one
        // of them passes the limit long before its newline comes.
        Peer peer;
        sendAll(peer.fd, "echo " + QByteArray(3 * 1024 * 1024, 'y') + '\n');
        QVERIFY(waitForEnd(peer.fd));
        QVERIFY(peer.state->handed.isEmpty());
    }

    void outstandingLimit_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("answered at once") << QByteArray("hold");
        // Tool calls start one at a time, so this row shows that calls still queued count towards
        // the limit as well.
        QTest::newRow("tool calls") << QByteArray("tools/call");
    }
    void outstandingLimit()
    {
        QFETCH(QByteArray, line);
        Peer peer;
        QByteArray batch;
        for (int i = 0; i < MCPConnection::outstandingLimit; ++i)
            batch += line + ' ' + QByteArray::number(i) + '\n';
        QVERIFY(sendAll(peer.fd, batch));
        flush();
        QVERIFY(peer.isOpen());
        QVERIFY(sendAll(peer.fd, line + " last\n"));
        QVERIFY(waitForEnd(peer.fd));
        QCOMPARE(peer.closes, 1);
    }

    void aPingIsAnsweredWhileAToolCallWaits()
    {
        Peer peer;
        QVERIFY(sendAll(peer.fd, "tools/call 1\ntools/call 2\necho ping\n"));
        QCOMPARE(readLines(peer.fd, 1), QByteArray("re ping\n"));
        // Only the first tool call has started.
        QCOMPARE(peer.state->heldLines, QList<QByteArray> { "tools/call 1" });
        // Held entries stay in the list after they finish, so the second call gets index 1 and not
        // 0.
        finishHeld(*peer.state, 0, "one\n");
        QCOMPARE(readLines(peer.fd, 1), QByteArray("one\n"));
        QTRY_COMPARE(peer.state->heldLines, (QList<QByteArray> { "tools/call 1", "tools/call 2" }));
        finishHeld(*peer.state, 1, "two\n");
        QCOMPARE(readLines(peer.fd, 1), QByteArray("two\n"));
    }

    void repliesComeAsTheyFinish()
    {
        Peer peer;
        QVERIFY(sendAll(peer.fd, "hold 1\nhold 2\n"));
        QTRY_COMPARE(peer.state->held.size(), 2);
        finishHeld(*peer.state, 1, "second\n");
        finishHeld(*peer.state, 0, "first\n");
        QCOMPARE(readLines(peer.fd, 2), QByteArray("second\nfirst\n"));
    }

    void noReplyWritesNothing()
    {
        Peer peer;
        QVERIFY(sendAll(peer.fd, "hold\necho x\n"));
        QTRY_COMPARE(peer.state->held.size(), 1);
        finishHeld(*peer.state, 0, {});
        QCOMPARE(readLines(peer.fd, 1), QByteArray("re x\n"));
    }

    void aPeerThatDoesNotReadIsNotReadFrom()
    {
        Peer peer;
        // Fill the socket the other way until the connection keeps replies back.
        const QByteArray echo = "echo " + QByteArray(60000, 'z') + '\n';
        // Caps the loop at 200 lines of 60,006 bytes, about 12 MB, so it ends even if reading were
        // never paused.
        int sent = 0;
        while (peer.connection->isReading() && sent < 200) {
            QVERIFY(sendAll(peer.fd, echo));
            ++sent;
            flush();
        }
        QVERIFY(!peer.connection->isReading());
        // Paused at or above the pause size yet below the hard limit, which is why the connection
        // is still open.
        QVERIFY(peer.connection->pendingOutput() >= MCPConnection::outputPauseSize);
        QVERIFY(peer.connection->pendingOutput() < MCPConnection::outputLimit);
        QVERIFY(peer.isOpen());

        // Once the peer reads, everything comes, in order, and reading resumes.
        const QByteArray expected = "re " + QByteArray(60000, 'z') + '\n';
        QByteArray all;
        QDeadlineTimer deadline(20000);
        while (all.count('\n') < sent && !deadline.hasExpired()) {
            // Both ends live in this thread, so reading has to alternate with events, or the
            // connection would get no turn to write the rest.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            all += readNow(peer.fd);
        }
        QCOMPARE(all, expected.repeated(sent));
        QTRY_VERIFY(peer.connection->isReading());
        QVERIFY(peer.isOpen());
    }

    void repliesPastTheCapCloseTheConnection()
    {
        Peer peer;
        QByteArray batch;
        for (int i = 0; i < 10; ++i)
            batch += "hold " + QByteArray::number(i) + '\n';
        // All ten requests are in before the first reply, so pausing reading can't hold back the
        // output: up to 30 MiB would pile up for a peer that reads nothing.
        QVERIFY(sendAll(peer.fd, batch));
        QTRY_COMPARE(peer.state->held.size(), 10);
        const QByteArray big = QByteArray(3 * 1024 * 1024, 'b') + '\n';
        for (int i = 0; i < 10 && peer.isOpen(); ++i)
            finishHeld(*peer.state, i, big);
        QTRY_VERIFY(!peer.isOpen());
        QCOMPARE(peer.closes, 1);
    }

    void aPeerThatLeavesMidCall()
    {
        Peer peer;
        QVERIFY(sendAll(peer.fd, "tools/call 1\ntools/call 2\n"));
        QTRY_COMPARE(peer.state->held.size(), 1);
        ::close(peer.fd);
        // The destructor closes fd again. A fresh descriptor keeps it from closing a number that
        // is already closed or has been given to something else.
        peer.fd = ::open("/dev/null", O_RDONLY);
        QTRY_VERIFY(!peer.isOpen());
        QCOMPARE(peer.closes, 1);
        // The running answer finishes; its reply goes nowhere, the queued call
        // never starts and the connection then goes away by itself.
        QVERIFY(peer.connection);
        finishHeld(*peer.state, 0, "late\n");
        QTRY_VERIFY(!peer.connection);
        QCOMPARE(peer.state->held.size(), 1);
    }

    void aPeerThatEndsItsSendingSideStillGetsItsAnswers()
    {
        // The helper half-closes as soon as the app's input ends, right after its last call.
        Peer peer;
        QVERIFY(sendAll(peer.fd, "tools/call 1\ntools/call 2\necho a\n"));
        ::shutdown(peer.fd, SHUT_WR);
        QTRY_COMPARE(peer.state->held.size(), 1);
        QCOMPARE(readLines(peer.fd, 1), QByteArray("re a\n"));
        // The end of input alone doesn't close: one call is running and one is queued, and both
        // are still owed a reply.
        QVERIFY(peer.isOpen());
        finishHeld(*peer.state, 0, "one\n");
        QTRY_COMPARE(peer.state->held.size(), 2);
        finishHeld(*peer.state, 1, "two\n");
        QByteArray seen;
        QVERIFY(waitForEnd(peer.fd, &seen));
        QCOMPARE(seen, QByteArray("one\ntwo\n"));
        QCOMPARE(peer.closes, 1);
    }

    void closingTwiceRunsOnCloseOnce()
    {
        Peer peer;
        QSignalSpy closed(peer.connection.data(), &MCPConnection::closed);
        peer.connection->close();
        peer.connection->close();
        QCOMPARE(peer.closes, 1);
        QCOMPARE(closed.size(), 1);
        bool ended = false;
        readLines(peer.fd, 1, &ended, 1000);
        QVERIFY(ended);
    }
};

VELKA_TEST_GUILESS_MAIN(TestMCPConnection)
} // namespace tst_mcpconnection
#include "tst_mcpconnection.moc"
