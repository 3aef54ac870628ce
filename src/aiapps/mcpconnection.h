#pragma once

// One admitted peer on the MCP socket. Reads the non-blocking descriptor,
// cuts the bytes into lines at newline bytes, hands each line to its answerer
// and writes the replies back, keeping what the socket does not take at once.
// Tool calls wait their turn and run one at a time, in order; every other line
// is answered at once. A peer may leave at most 64 lines outstanding (queued,
// running or being answered) and at
// most 1 MiB of an unfinished line; passing either closes the connection, as
// does any read or write failure. Nothing is ever reported: the peer simply
// sees its socket end.
//
// When the peer ends only its sending side, nothing more is read, but the
// lines it sent are still answered and the replies written; then the
// connection closes. A peer that half-closes right after a call thus still
// gets its answer. A peer that is gone altogether closes the connection at
// once.
//
// With a sender set, every byte must come from that process (the kernel says
// who sent it); bytes from any other process, or a sender that is being
// debugged, close the connection at once, and no reply is written to a
// sender that has come to be debugged.
//
// Replies that the peer does not read pile up only so far: while 1 MiB waits
// to be written nothing more is read from the peer, and should the replies
// still owed push the waiting bytes past 16 MiB the connection is closed.
// A peer that never reads therefore cannot grow Velka's memory.
//
// Main thread only. Made with new: the connection deletes itself once it is
// closed and no answer it started is still running.

#include "aiapps/lineanswerer.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

class QSocketNotifier;

class MCPConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype readSize = 65536;
    static constexpr int outstandingLimit = 64;
    static constexpr qsizetype unfinishedLineLimit = 1024 * 1024;
    static constexpr qsizetype outputPauseSize = 1024 * 1024;
    static constexpr qsizetype outputLimit = 16 * 1024 * 1024;

    // Takes the descriptor (made non-blocking here) and the answerer.
    MCPConnection(int fd, std::unique_ptr<LineAnswerer> answerer, QObject *parent = nullptr);
    ~MCPConnection() override;

    // Hears only bytes sent by the process with this id. Before start().
    void setSender(qint64 pid) { m_sender = pid; }
    // Bytes the peer sent that were read before the connection was made;
    // they are taken as the first ones read. Before start().
    void setReceived(const QByteArray &bytes) { m_input = bytes; }

    // Begins reading.
    void start();
    // Closes the connection; calling it again does nothing. Replies still
    // owed are never written and queued tool calls never start.
    void close();

    bool isClosed() const { return m_closed; }
    LineAnswerer *answerer() const { return m_answerer.get(); }

    // What is waiting, for tests.
    qsizetype pendingOutput() const { return m_output.size(); }
    bool isReading() const;

Q_SIGNALS:
    // Sent once, at the moment of closing (a close by the destructor included).
    void closed();

private:
    void readAvailable();
    // Cuts what input holds into lines and answers them.
    void takeLines();
    void runNextCall();
    void answer(const QByteArray &line, bool queued);
    void deliver(const QByteArray &reply);
    void flush();
    void updateReading();
    void deleteWhenIdle();
    // Closes once the peer has ended its side and everything owed is written.
    void closeWhenAnswered();
    ssize_t receive(char *buffer, size_t size);

    int m_fd;
    std::unique_ptr<LineAnswerer> m_answerer;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_input;
    QByteArray m_output;
    QList<QByteArray> m_calls;
    int m_answering = 0;
    bool m_busy = false;
    bool m_closed = false;
    bool m_inputEnded = false;
    qint64 m_sender = 0;
};
