#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brevalon::testing_support {

// Spins the default main context until done() or until the deadline passes; true when done.
bool spinUntil(const std::function<bool()>& done, int seconds = 10);

// A port on 127.0.0.1 that nothing listens on (at the moment of asking).
int freePort();

// A certificate authority made for one test with the openssl CLI, and a server certificate
// it signed for 127.0.0.1 and localhost.
struct TestCA {
    TestCA(const std::filesystem::path& dir, const std::string& name);
    std::filesystem::path caFile;
    std::filesystem::path serverCert;
    std::filesystem::path serverKey;
};

// A child process stopped (SIGKILL, then reaped) when this goes away.
class ChildProcess {
public:
    ChildProcess() = default;
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}
    ChildProcess(ChildProcess&& other) noexcept : m_pid(std::exchange(other.m_pid, -1)) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess() { stop(); }
    void stop();

private:
    pid_t m_pid = -1;
};

// nginx on a free port of 127.0.0.1, serving root over HTTPS with the given certificate, with
// its own configuration, logs and temporary directories under dir. The access log records the
// request line, the User-Agent and the Cache-Control header of each request.
// With a site file (a server block such as packaging/nginx/), that block is served instead,
// with its listen, certificate and root lines pointed at this server's.
class Nginx {
public:
    Nginx(const std::filesystem::path& dir, const std::filesystem::path& root, const TestCA& ca,
          const std::filesystem::path& siteFile = {});
    int port() const { return m_port; }
    std::string origin() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    std::string accessLog() const;

private:
    std::filesystem::path m_dir;
    int m_port = 0;
    ChildProcess m_process;
};

// The Python fault server of tests/integration/data/fault_server.py. With plainLog, its
// plain-http listener records every connection it accepts there.
class FaultServer {
public:
    FaultServer(const std::filesystem::path& cert, const std::filesystem::path& key,
                const std::filesystem::path& plainLog = {});
    std::string origin() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    std::string plainOrigin() const { return "http://127.0.0.1:" + std::to_string(m_plainPort); }
    // Connections the plain listener accepted so far (needs plainLog).
    int plainConnections() const;

private:
    int m_port = 0;
    int m_plainPort = 0;
    std::filesystem::path m_plainLog;
    ChildProcess m_process;
};

// Runs a command to its end; aborts the test run with its output when it fails.
void run(const std::vector<std::string>& argv);

}  // namespace brevalon::testing_support
