/*
 * Serves one connected socket from the event loop without blocking. After start(), readAvailable()
 * collects bytes, takeLines() cuts them into lines for the answerer, and replies leave through
 * deliver() and flush(). Tool calls wait in m_calls and run singly under m_busy; other lines are
 * answered at once and counted in m_answering. Broken limits and failed reads or writes end in
 * close(), and the object deletes itself once it is closed and no answer is outstanding.
 */
#include "aiapps/mcpconnection.h"

#include "aiapps/peerprocess.h"

#include <QPointer>

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

MCPConnection::MCPConnection(int fd, std::unique_ptr<LineAnswerer> answerer, QObject *parent)
    : QObject(parent)
    , m_fd(fd)
    , m_answerer(std::move(answerer))
{
    // Reads and writes happen on the event loop's thread, which a blocking descriptor could hold
    // up.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
}

MCPConnection::~MCPConnection()
{
    close();
}

void MCPConnection::start()
{
    if (m_closed || m_readNotifier)
        return;
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &MCPConnection::readAvailable);
    updateReading();
    // Bytes already in the buffer cause no notifier event, so they are cut into lines here.
    if (!m_input.isEmpty())
        takeLines();
}

bool MCPConnection::isReading() const
{
    return m_readNotifier && m_readNotifier->isEnabled();
}

ssize_t MCPConnection::receive(char *buffer, size_t size)
{
    // Without a known sender this is a plain read. Otherwise each receive must carry the
    // credentials of that process.
    if (m_sender <= 0)
        return ::read(m_fd, buffer, size);
    iovec data { buffer, size };
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr message {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // One receive never joins the bytes of two senders.
    const ssize_t count = ::recvmsg(m_fd, &message, MSG_CMSG_CLOEXEC);
    if (count <= 0)
        return count;
    qint64 from = 0;
    for (cmsghdr *part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
        if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_CREDENTIALS
            && part->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred sender {};
            std::memcpy(&sender, CMSG_DATA(part), sizeof sender);
            from = sender.pid;
        }
    }
    // from stays 0 when no credentials came, which never equals a positive m_sender. EPERM isn't
    // among the errors readAvailable() tolerates, so it closes the connection.
    if (from != m_sender || PeerProcess::isTraced(m_sender)) {
        errno = EPERM;
        return -1;
    }
    return count;
}

void MCPConnection::readAvailable()
{
    if (m_closed || m_inputEnded)
        return;
    char buffer[readSize];
    // One read for each event is enough: the notifier fires again while bytes remain.
    const ssize_t count = receive(buffer, sizeof buffer);
    if (count < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            close();
        return;
    }
    if (count == 0) {
        // A peer that is gone altogether hears nothing more: close now.
        pollfd state { m_fd, POLLIN, 0 };
        if (::poll(&state, 1, 0) < 0 || (state.revents & (POLLHUP | POLLERR))) {
            close();
            return;
        }
        // The peer only ended its sending side: an unfinished line is
        // dropped, and the connection closes once what it asked is answered.
        m_inputEnded = true;
        m_input.clear();
        if (m_readNotifier) {
            m_readNotifier->setEnabled(false);
            m_readNotifier->deleteLater();
            m_readNotifier = nullptr;
        }
        closeWhenAnswered();
        return;
    }
    m_input.append(buffer, count);
    takeLines();
}

void MCPConnection::takeLines()
{
    qsizetype start = 0;
    // "a\n\nb" hands on "a", skips the empty line and leaves "b" in the buffer for the next read.
    for (qsizetype end; (end = m_input.indexOf('\n', start)) >= 0; start = end + 1) {
        const QByteArray line = m_input.mid(start, end - start);
        if (line.isEmpty())
            continue;
        if (m_answerer->isToolCall(line)) {
            m_calls.append(line);
        } else {
            answer(line, false);
            // An answer given inside handle() can close the connection, which clears m_input and
            // makes start meaningless.
            if (m_closed)
                return;
        }
        // Queued calls start only after the loop, so a burst in one read counts in full against
        // the limit.
        if (m_calls.size() + m_answering + (m_busy ? 1 : 0) > outstandingLimit) {
            close();
            return;
        }
    }
    m_input.remove(0, start);

    // Measured after the finished lines are removed, so only the unfinished tail counts.
    if (m_input.size() > unfinishedLineLimit) {
        close();
        return;
    }
    runNextCall();
}

void MCPConnection::runNextCall()
{
    if (m_busy || m_calls.isEmpty() || m_closed)
        return;
    // Set before answer(), since a reply may come before it returns and resets the flag; set
    // afterwards, it would stay true and stop the queue.
    m_busy = true;
    answer(m_calls.takeFirst(), true);
}

void MCPConnection::answer(const QByteArray &line, bool queued)
{
    if (!queued)
        ++m_answering;
    // The answerer lives as long as this connection, so the answer never
    // comes to a connection that is gone.
    m_answerer->handle(line,
        [this, self = QPointer<MCPConnection>(this), queued, answered = false](
            const std::optional<QByteArray> &reply) mutable {
            // An answer that comes after the connection is gone has nowhere to go.
            if (std::exchange(answered, true) || !self)
                return;
            // After a close the reply is dropped, but the bookkeeping below still runs, or the
            // object would never become idle.
            if (reply && !reply->isEmpty() && !m_closed)
                deliver(*reply);
            if (queued) {
                m_busy = false;
                runNextCall();
            } else {
                --m_answering;
            }
            closeWhenAnswered();
            deleteWhenIdle();
        });
}

void MCPConnection::deliver(const QByteArray &reply)
{
    // Checked at every line: a debugger that came since would read it.
    if (m_output.size() + reply.size() > outputLimit || (m_sender > 0 && PeerProcess::isTraced(m_sender))) {
        close();
        return;
    }
    m_output.append(reply);
    flush();
}

void MCPConnection::flush()
{
    while (!m_output.isEmpty() && !m_closed) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that could
        // end the program.
        const ssize_t written = ::send(m_fd, m_output.constData(), size_t(m_output.size()), MSG_NOSIGNAL);
        if (written > 0) {
            m_output.remove(0, written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!m_writeNotifier) {
                m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
                connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] {
                    // Deleted later because its own signal is being handled; flush() makes a new
                    // one if the socket is still full.
                    m_writeNotifier->setEnabled(false);
                    m_writeNotifier->deleteLater();
                    m_writeNotifier = nullptr;
                    flush();
                });
            }
            updateReading();
            return;
        }
        close();
        return;
    }
    updateReading();
    // These may have been the last bytes an ended input was waiting for.
    closeWhenAnswered();
}

void MCPConnection::updateReading()
{
    // A peer that does not read its replies is not read from either, until
    // it takes what is waiting.
    if (m_readNotifier && !m_closed)
        m_readNotifier->setEnabled(m_output.size() < outputPauseSize);
}

void MCPConnection::close()
{
    // A second ::close could hit another file that has since been given the same descriptor
    // number.
    if (m_closed)
        return;
    m_closed = true;
    if (m_readNotifier) {
        m_readNotifier->setEnabled(false);
        m_readNotifier->deleteLater();
        m_readNotifier = nullptr;
    }
    if (m_writeNotifier) {
        m_writeNotifier->setEnabled(false);
        m_writeNotifier->deleteLater();
        m_writeNotifier = nullptr;
    }
    ::close(m_fd);
    m_calls.clear();
    m_output.clear();
    m_input.clear();
    Q_EMIT closed();
    deleteWhenIdle();
}

void MCPConnection::closeWhenAnswered()
{
    if (m_inputEnded && !m_closed && m_calls.isEmpty() && !m_busy && m_answering == 0 && m_output.isEmpty())
        close();
}

void MCPConnection::deleteWhenIdle()
{
    // deleteLater() and not delete, because callers further up the stack still use members after
    // close().
    if (m_closed && m_answering == 0 && !m_busy)
        deleteLater();
}

#include "moc_mcpconnection.cpp"
