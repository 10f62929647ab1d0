#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace brevalon::testing_support {

// A program the crash tests run and kill, its standard output taken line by line: "ready" once
// it has loaded what it works on, then whatever it reports (each line goes to take).
class KilledProcess {
public:
    KilledProcess(const std::vector<std::string>& argv, std::function<void(const std::string&)> take)
        : m_take(std::move(take)) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) std::abort();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            std::vector<char*> args;
            for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            _exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
    }
    ~KilledProcess() {
        if (m_pid > 0) kill();
        ::close(m_out);
    }
    KilledProcess(const KilledProcess&) = delete;
    KilledProcess& operator=(const KilledProcess&) = delete;

    enum class Read { Data, Timeout, End };
    // Waits for output until the deadline and takes what arrives in one read.
    Read readSome(std::chrono::steady_clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return Read::Timeout;
        char buffer[4096];
        auto n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) return Read::End;
        m_pending.append(buffer, static_cast<std::size_t>(n));
        for (auto end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            if (line == "ready" || line.rfind("ready ", 0) == 0) {
                ready = true;
                readyLine = line;
            }
            m_take(line);
        }
        return Read::Data;
    }
    // Takes what it reports until the deadline.
    void readUntil(std::chrono::steady_clock::time_point deadline) {
        while (std::chrono::steady_clock::now() < deadline && readSome(deadline) != Read::End) {
        }
    }
    bool waitReady(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!ready && readSome(deadline) == Read::Data) {
        }
        return ready;
    }
    // For a failed wait: whether the process is still running (slow or stuck) or how it ended.
    std::string howItEnded() {
        if (m_pid <= 0) return "already reaped";
        int status = 0;
        pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == 0) return "still running, nothing more said";
        m_pid = -1;
        if (done < 0) return "not waitable";
        if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
        return "ended, status " + std::to_string(status);
    }
    // SIGKILL, then everything it reported before dying. Returns its wait status.
    int kill() {
        ::kill(m_pid, SIGKILL);
        return reap();
    }
    int reap() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        // Its last lines are still in the pipe; the pipe ends where the process did.
        while (readSome(std::chrono::steady_clock::now() + std::chrono::seconds(5)) == Read::Data) {
        }
        return status;
    }

    bool ready = false;
    std::string readyLine;

private:
    std::function<void(const std::string&)> m_take;
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pending;
};

}  // namespace brevalon::testing_support
