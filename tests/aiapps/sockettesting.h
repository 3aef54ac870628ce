#pragma once

// Pieces for the tests that talk over real unix sockets: a connected pair,
// writing and reading with the event loop turning, and a line answerer whose
// answers the test finishes by hand.

#include "aiapps/lineanswerer.h"
#include "platform/helpergreeting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A connected pair of unix stream sockets: first for the code under test,
// second (non-blocking) for the test's side.
inline std::pair<int, int> socketPair()
{
    int fds[2] = { -1, -1 };
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        qFatal("socketpair failed");
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    return { fds[0], fds[1] };
}

// Writes all of data to the non-blocking fd, letting the event loop run while
// the socket is full. False when the other side is gone.
inline bool sendAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    QDeadlineTimer deadline(30000);
    while (done < data.size() && !deadline.hasExpired()) {
        const ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } else {
            return false;
        }
    }
    return done == data.size();
}

// Whatever the non-blocking fd holds right now; sets ended when the other
// side has closed.
inline QByteArray readNow(int fd, bool *ended = nullptr)
{
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, n);
            continue;
        }
        if (n == 0 && ended)
            *ended = true;
        return out;
    }
}

// Reads until `count` lines have arrived or the other side closed, turning
// the event loop meanwhile.
inline QByteArray readLines(int fd, int count, bool *ended = nullptr, int timeoutMs = 5000)
{
    QByteArray out;
    bool end = false;
    QDeadlineTimer deadline(timeoutMs);
    while (out.count('\n') < count && !end && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        out += readNow(fd, &end);
    }
    if (ended)
        *ended = end;
    return out;
}

// True once the other side has closed (reading whatever comes meanwhile).
inline bool waitForEnd(int fd, QByteArray *seen = nullptr, int timeoutMs = 5000)
{
    bool end = false;
    QDeadlineTimer deadline(timeoutMs);
    while (!end && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QByteArray got = readNow(fd, &end);
        if (seen)
            *seen += got;
    }
    return end;
}

// Answers "echo <x>" lines at once with "re <x>", and holds every other line
// until the test finishes it. Lines containing "tools/call" are tool calls.
class ManualAnswerer : public LineAnswerer
{
public:
    struct State
    {
        QList<QByteArray> handed; // every line handed on, in order
        QList<Answer> held;
        QList<QByteArray> heldLines;
    };

    explicit ManualAnswerer(std::shared_ptr<State> state)
        : m_state(std::move(state))
    { }

    bool isToolCall(const QByteArray &line) const override { return line.contains("tools/call"); }

    void handle(const QByteArray &line, Answer answer) override
    {
        m_state->handed.append(line);
        if (line.startsWith("echo ")) {
            answer("re " + line.mid(5) + '\n');
        } else {
            m_state->held.append(std::move(answer));
            m_state->heldLines.append(line);
        }
    }

private:
    std::shared_ptr<State> m_state;
};

// Finishes the held answer at index with the reply (empty: no reply).
inline void finishHeld(ManualAnswerer::State &state, qsizetype index, const QByteArray &reply)
{
    if (reply.isEmpty())
        state.held[index](std::nullopt);
    else
        state.held[index](reply);
}

// Answers the listener's challenge on the connected fd as the helper does:
// the answer line with this process's memory map, environment, standard input
// and output. With turnEventLoop the listener of this very process is given
// its turns while the challenge is awaited.
inline bool answerChallenge(int fd, bool turnEventLoop = true, int timeoutMs = 20000)
{
    QByteArray line;
    QDeadlineTimer deadline(timeoutMs);
    while (!line.endsWith('\n')) {
        if (deadline.hasExpired())
            return false;
        if (turnEventLoop)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd ready { fd, POLLIN, 0 };
        if (::poll(&ready, 1, turnEventLoop ? 5 : int(deadline.remainingTime())) <= 0)
            continue;
        char c = 0;
        if (::recv(fd, &c, 1, MSG_DONTWAIT) != 1)
            return false;
        line.append(c);
    }
    const auto nonce = HelperGreeting::nonceOf(line);
    if (!nonce)
        return false;
    int descriptors[HelperGreeting::descriptorCount] = { ::open("/proc/self/smaps", O_RDONLY | O_CLOEXEC),
        ::open("/proc/self/environ", O_RDONLY | O_CLOEXEC), 0, 1 };
    QByteArray text = HelperGreeting::answer(*nonce);
    iovec data { text.data(), size_t(text.size()) };
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof descriptors)] = {};
    msghdr message {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *part = CMSG_FIRSTHDR(&message);
    part->cmsg_level = SOL_SOCKET;
    part->cmsg_type = SCM_RIGHTS;
    part->cmsg_len = CMSG_LEN(sizeof descriptors);
    std::memcpy(CMSG_DATA(part), descriptors, sizeof descriptors);
    const bool sent = ::sendmsg(fd, &message, MSG_NOSIGNAL) == ssize_t(text.size());
    ::close(descriptors[0]);
    ::close(descriptors[1]);
    return sent;
}
