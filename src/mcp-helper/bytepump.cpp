/*
 * Moves bytes between a socket and a pair of descriptors, one direction per thread, until one side
 * ends, and then ends the process. Both loops read a block, check that their descriptor is still
 * the object given at the start, and pass the block on with writeAll.
 */
#include "mcp-helper/bytepump.h"

#include <chrono>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

bool writeAll(int fd, const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t written = ::write(fd, data + done, size_t(size - done));
        // A write may take fewer bytes than asked: of 10 bytes, a first write of 4 leaves done at
        // 4, and the next one offers the remaining 6.
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    return writeAll(fd, bytes.constData(), bytes.size());
}

std::optional<DescriptorObject> objectOf(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    // An inode number is unique only within its device, so both are kept.
    return DescriptorObject { quint64(info.st_dev), quint64(info.st_ino) };
}

void pumpBytes(int socket, int input, int output, DescriptorObject inputObject, DescriptorObject outputObject)
{
    const auto still = [](int fd, const DescriptorObject &object) { return objectOf(fd) == object; };
    if (!still(input, inputObject) || !still(output, outputObject)) {
        ::close(socket);
        std::_Exit(0);
    }
    std::thread([socket, output, outputObject, still] {
        // Each thread has its own buffer, as the two directions run at the same time.
        static char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(socket, buffer, sizeof buffer);
            if (count <= 0 || !still(output, outputObject) || !writeAll(output, buffer, count))
                std::_Exit(0);
        }
    }).detach();

    static char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(input, buffer, sizeof buffer);
        if (count <= 0 || !still(input, inputObject) || !writeAll(socket, buffer, count))
            break;
    }
    // Velka answers what it was sent and then ends the connection, which ends
    // this process from the other thread; an answer still being made (a
    // touch being written) is waited for, but not for ever.
    ::shutdown(socket, SHUT_WR);
    std::this_thread::sleep_for(std::chrono::milliseconds(answerGraceMs));
    std::_Exit(0);
}
