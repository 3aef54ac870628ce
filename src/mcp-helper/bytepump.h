#pragma once

// Copying bytes unchanged between the AI app's standard input and output and
// Velka's socket.

#include <QByteArray>

#include <optional>

// Writes every byte; false as soon as a write makes no progress or fails.
bool writeAll(int fd, const QByteArray &bytes);
bool writeAll(int fd, const char *data, qsizetype size);

// How long, after the input ended, the answers still owed may take.
constexpr int answerGraceMs = 5000;

// Copies the socket to output on a thread of its own and input to the socket
// on this one. Whichever side ends first ends the process with status 0: the
// socket side at once; the input side closes the socket's sending half, and
// the process ends when Velka, having answered everything, closes the
// connection, or after answerGraceMs.
//
// input and output must stay the objects the helper showed Velka: should
// either be swapped for another (by whatever could act on the helper's system
// calls), nothing more is passed and the process ends.
struct DescriptorObject
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const DescriptorObject &, const DescriptorObject &) = default;
};
std::optional<DescriptorObject> objectOf(int fd);
[[noreturn]] void pumpBytes(
    int socket, int input, int output, DescriptorObject inputObject, DescriptorObject outputObject);
