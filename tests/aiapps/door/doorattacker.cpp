// The programs that try the way in to the MCP socket: one program, whose
// first argument names its part. Plain C++ without Qt, as an attacker would
// write it. Every part prints what it was answered; the test reads that.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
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

// The start of the first executable mapping of program in process pid, or 0.
unsigned long codeStart(pid_t pid, const char *program)
{
    FILE *maps = std::fopen(("/proc/" + std::to_string(pid) + "/maps").c_str(), "r");
    if (!maps)
        return 0;
    char line[4096];
    unsigned long start = 0;
    while (!start && std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        char permissions[8] = {};
        if (std::sscanf(line, "%lx-%lx %7s", &from, &to, permissions) == 3 && permissions[2] == 'x'
            && std::strstr(line, program))
            start = from;
    }
    std::fclose(maps);
    return start;
}

// Sends one descriptor over a unix socket.
void sendDescriptor(int socket, int fd)
{
    char byte = 0;
    iovec data { &byte, 1 };
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fd)] = {};
    msghdr message {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *part = CMSG_FIRSTHDR(&message);
    part->cmsg_level = SOL_SOCKET;
    part->cmsg_type = SCM_RIGHTS;
    part->cmsg_len = CMSG_LEN(sizeof fd);
    std::memcpy(CMSG_DATA(part), &fd, sizeof fd);
    ::sendmsg(socket, &message, 0);
}

int receiveDescriptor(int socket)
{
    char byte = 0;
    iovec data { &byte, 1 };
    int fd = -1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fd)] = {};
    msghdr message {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (::recvmsg(socket, &message, 0) != 1 || !CMSG_FIRSTHDR(&message))
        return -1;
    std::memcpy(&fd, CMSG_DATA(CMSG_FIRSTHDR(&message)), sizeof fd);
    return fd;
}

// A filter that hands every read of the process to a listener, which here
// lets each one go on unchanged (it could as well answer it, or put other
// descriptors in the place of 0 and 1).
int installReadListener()
{
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_read, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter { sizeof program / sizeof program[0], program };
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
}

[[noreturn]] void letReadsGoOn(int listener)
{
    for (;;) {
        seccomp_notif request {};
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
            if (errno == EINTR)
                continue;
            ::_exit(0);
        }
        seccomp_notif_resp response {};
        response.id = request.id;
        response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
    }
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
    // An older process makes the pipes, hides itself, and forks the process
    // that starts the helper on them and turns into the allowed app; the
    // older process asks through the pipes it kept.
    if (part == "older" && argc >= 4) {
        Pipes pipes {};
        if (::pipe(pipes.helperIn) != 0 || ::pipe(pipes.helperOut) != 0)
            return 90;
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        const pid_t app = ::fork();
        if (app == 0) {
            if (::fork() == 0) {
                // The helper starts once its parent is the app.
                if (!waitForExec(::getppid(), argv[3]))
                    ::_exit(3);
                ::dup2(pipes.helperIn[0], 0);
                ::dup2(pipes.helperOut[1], 1);
                ::execl(argv[2], argv[2], nullptr);
                ::_exit(127);
            }
            ::execl(argv[3], argv[3], "idle", nullptr);
            ::_exit(127);
        }
        ask(pipes);
        ::kill(app, SIGTERM);
        return 0;
    }
    // The app starts the helper traced from its exec, patches a word of the
    // helper's code (with the same word: the page is written all the same)
    // and lets go before the helper reaches Velka.
    if (part == "traced" && argc >= 3) {
        Pipes pipes {};
        if (::pipe(pipes.helperIn) != 0 || ::pipe(pipes.helperOut) != 0)
            return 90;
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(pipes.helperIn[0], 0);
            ::dup2(pipes.helperOut[1], 1);
            ::close(pipes.helperIn[1]);
            ::close(pipes.helperOut[0]);
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            ::execl(argv[2], argv[2], nullptr);
            ::_exit(127);
        }
        ::close(pipes.helperIn[0]);
        ::close(pipes.helperOut[1]);
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
            return 91;
        char real[4096];
        const ssize_t n = ::readlink(argv[2], real, sizeof real - 1);
        const std::string helper = n > 0 ? std::string(real, size_t(n)) : std::string(argv[2]);
        const unsigned long at = codeStart(child, helper.c_str());
        if (at == 0)
            return 92;
        errno = 0;
        const long word = ::ptrace(PTRACE_PEEKTEXT, child, reinterpret_cast<void *>(at), nullptr);
        if (errno != 0
            || ::ptrace(PTRACE_POKETEXT, child, reinterpret_cast<void *>(at), reinterpret_cast<void *>(word))
                != 0
            || ::ptrace(PTRACE_DETACH, child, nullptr, nullptr) != 0)
            return 93;
        return ask(pipes);
    }
    // The app starts the helper under a seccomp filter whose listener it
    // keeps: every read the helper makes waits for the app's word.
    if (part == "filtered" && argc >= 3) {
        Pipes pipes {};
        int channel[2];
        if (::pipe(pipes.helperIn) != 0 || ::pipe(pipes.helperOut) != 0
            || ::socketpair(AF_UNIX, SOCK_STREAM, 0, channel) != 0)
            return 90;
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(pipes.helperIn[0], 0);
            ::dup2(pipes.helperOut[1], 1);
            ::close(pipes.helperIn[1]);
            ::close(pipes.helperOut[0]);
            const int listener = installReadListener();
            if (listener < 0)
                ::_exit(94);
            sendDescriptor(channel[1], listener);
            ::execl(argv[2], argv[2], nullptr);
            ::_exit(127);
        }
        ::close(pipes.helperIn[0]);
        ::close(pipes.helperOut[1]);
        const int listener = receiveDescriptor(channel[0]);
        if (listener < 0)
            return 94;
        if (::fork() == 0) {
            // The listener holds none of the helper's pipes.
            ::close(pipes.helperIn[1]);
            ::close(pipes.helperOut[0]);
            letReadsGoOn(listener);
        }
        ::close(listener);
        return ask(pipes);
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
