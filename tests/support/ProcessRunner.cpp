/*
 * Runs a child program with both output streams on pipes, reading them as they fill until both
 * close or a deadline passes. It also provides the file and string helpers that the fixtures use.
 * execChild runs in the forked child and never returns. The parent closes its copies of the write
 * ends so that end-of-file arrives when the child and its descendants let go of them. The child
 * leads its own process group, so a timeout kills everything it started.
 */
#include "ProcessRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Makes one read per call. End-of-file or a hard error marks the stream closed, while EINTR and
// EAGAIN leave it open for the next poll.
void drain(int fd, std::string& into, bool& open) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        into.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
        open = false;
}

[[noreturn]] void execChild(const std::vector<std::string>& command,
                            const std::vector<std::string>& environment,
                            const std::string& workingDirectory, int outFd, int errFd) {
    dup2(outFd, 1);
    dup2(errFd, 2);
    int devNull = open("/dev/null", O_RDONLY);
    // Standard input comes from /dev/null, so a child that reads input gets end-of-file at once.
    dup2(devNull, 0);
    // The child becomes the leader of a new group whose id is its pid, which is what kill(-pid) in
    // runProcess reaches.
    setpgid(0, 0);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)
        _exit(127);
    for (const std::string& e : environment)
        putenv(strdup(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

} // namespace

ProcessResult runProcess(const std::vector<std::string>& command,
                         const std::vector<std::string>& environment,
                         const std::string& workingDirectory, int timeoutSeconds) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0)
        execChild(command, environment, workingDirectory, outPipe[1], errPipe[1]);
    // Without closing the write ends here, the pipes would never report end-of-file to the parent.
    close(outPipe[1]);
    close(errPipe[1]);
    ProcessResult result;
    bool outOpen = true, errOpen = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (outOpen || errOpen) {
        // poll ignores an entry with a negative descriptor, so a closed stream is no longer
        // watched.
        pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0},
                         {errOpen ? errPipe[0] : -1, POLLIN, 0}};
        int ready = poll(fds, 2, 100);
        if (ready > 0) {
            if (fds[0].revents)
                drain(outPipe[0], result.out, outOpen);
            if (fds[1].revents)
                drain(errPipe[0], result.err, errOpen);
        }
        // The deadline is checked after every poll round, and rounds are at most about 100 ms
        // apart when the child is quiet.
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
            break;
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    // waitpid reaps the child in both cases. A child killed by a signal gets exit code -1.
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string buildPath(const std::string& relative) {
    return std::string(TESSERA_BUILD_DIR) + "/" + relative;
}

std::string sourcePath(const std::string& relative) {
    return std::string(TESSERA_SOURCE_DIR) + "/" + relative;
}

std::string makeTempDirectory(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X characters with a unique suffix.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp rewrites the template in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    return buffer.data();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool waitForFile(const std::string& path, bool present, int timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    struct stat info;
    while ((stat(path.c_str(), &info) == 0) != present) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

size_t countOccurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one past each match, so overlapping matches count: "aa" in "aaa" gives 2.
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

std::string replaceAll(std::string text, const std::string& what, const std::string& by) {
    // The search resumes after the inserted text, so a replacement containing what is not replaced
    // again: replacing "a" by "aa" in "a" gives "aa".
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + by.size()))
        text.replace(p, what.size(), by);
    return text;
}
