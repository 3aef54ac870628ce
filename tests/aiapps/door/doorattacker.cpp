// The programs that try the way in to the MCP socket: one program, whose
// first argument names its part. Plain C++ without Qt, as an attacker would
// write it. Every part prints what it was answered; the test reads that.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

// One line from fd (without waiting longer than 20 s), or what came before its end.
std::string readLine(int fd)
{
    std::string line;
    for (;;) {
        pollfd ready { fd, POLLIN, 0 };
        if (::poll(&ready, 1, 20000) <= 0)
            return line;
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            return line;
        line += c;
        if (c == '\n')
            return line;
    }
}

std::string linkOf(const std::string &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// Waits (at most 20 s) until process pid runs program.
bool waitForExec(pid_t pid, const char *program)
{
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    for (int i = 0; i < 2000; ++i) {
        if (linkOf(exe) == program)
            return true;
        ::usleep(10000);
    }
    return false;
}

struct Pipes
{
    int helperIn[2];
    int helperOut[2];
};

// Starts the helper on two pipes (kept across exec on this side); extra
// runs in the child before the helper starts.
pid_t startHelper(const char *helper, Pipes &pipes, const char *preload = nullptr)
{
    if (::pipe(pipes.helperIn) != 0 || ::pipe(pipes.helperOut) != 0)
        std::exit(90);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipes.helperIn[0], 0);
        ::dup2(pipes.helperOut[1], 1);
        ::close(pipes.helperIn[1]);
        ::close(pipes.helperOut[0]);
        if (preload)
            ::setenv("LD_PRELOAD", preload, 1);
        ::execl(helper, helper, nullptr);
        ::_exit(127);
    }
    ::close(pipes.helperIn[0]);
    ::close(pipes.helperOut[1]);
    return child;
}

// Asks through the helper and prints the first answer.
int ask(const Pipes &pipes)
{
    writeAll(pipes.helperIn[1], "echo hi\n");
    writeAll(1, "answer: " + readLine(pipes.helperOut[0]));
    return 0;
}

// An app that does nothing until its input ends.
int idle()
{
    char buffer[256];
    while (::read(0, buffer, sizeof buffer) > 0) { }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    ::signal(SIGPIPE, SIG_IGN);
    const std::string part = argc > 1 ? argv[1] : "";
    if (part == "idle")
        return idle();
    // The app itself starts the helper (with a library preloaded, when named).
    if (part == "app" && argc >= 3) {
        Pipes pipes {};
        startHelper(argv[2], pipes, argc >= 4 ? argv[3] : nullptr);
        return ask(pipes);
    }
    // The same, saying which process the helper is, and staying until its
    // input ends.
    if (part == "stay" && argc >= 3) {
        Pipes pipes {};
        const pid_t helper = startHelper(argv[2], pipes);
        writeAll(1, "helper " + std::to_string(helper) + "\n");
        ask(pipes);
        return idle();
    }
    // A launcher starts the helper, leaves its pipes with a child that hides
    // itself (not dumpable) and turns into the allowed app; the child asks.
    if (part == "hidden" && argc >= 4) {
        Pipes pipes {};
        startHelper(argv[2], pipes);
        const pid_t self = ::getpid();
        if (::fork() == 0) {
            ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
            if (!waitForExec(self, argv[3]))
                ::_exit(3);
            ::_exit(ask(pipes));
        }
        ::execl(argv[3], argv[3], "idle", nullptr);
        return 127;
    }
    // A process of the user that tries to reach a running helper once told
    // (a line on its input): its descriptors, its memory, a debugger.
    if (part == "reach" && argc >= 3) {
        readLine(0);
        const std::string folder = std::string("/proc/") + argv[2];
        const int input = ::open((folder + "/fd/0").c_str(), O_WRONLY);
        const int memory = ::open((folder + "/mem").c_str(), O_RDWR);
        const bool traced = ::ptrace(PTRACE_SEIZE, pid_t(std::atoi(argv[2])), nullptr, nullptr) == 0;
        writeAll(1,
            std::string("fd:") + (input >= 0 ? "open" : "denied") + " mem:"
                + (memory >= 0 ? "open" : "denied") + " trace:" + (traced ? "attached" : "denied") + "\n");
        return 0;
    }
    // Connects, queues a request, leaves the connection to a child and turns
    // into the helper; the child prints whatever the connection brings.
    if (part == "queued" && argc >= 4) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, argv[3], sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            return 2;
        writeAll(fd, "echo hi\n");
        if (::fork() == 0) {
            std::string seen;
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                seen.append(buffer, size_t(n));
            writeAll(1, "seen: " + seen + "\nend\n");
            ::_exit(0);
        }
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::execl(argv[2], argv[2], nullptr);
        return 127;
    }
    return 64;
}
