/*
 * Gives the integration tests real HTTPS endpoints on loopback. A TestCA comes first: openssl
 * writes an authority and a server certificate to disk, and the servers are started with those
 * paths. Nginx and FaultServer each spawn a child process, keep its pid in a ChildProcess, and
 * return from their constructors only once the child is known to listen; otherwise they throw. The
 * tests then turn the default main context with spinUntil while the children answer, and read back
 * what was requested from the log files.
 */
#include "https_servers.h"

#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include "test_paths.h"

namespace brevalon::testing_support {

namespace fs = std::filesystem;

namespace {

// The strings must outlive the result.
std::vector<char*> cArgv(const std::vector<std::string>& argv) {
    // GLib's spawn calls take a null-terminated array of non-const strings, hence the cast and the
    // closing nullptr.
    std::vector<char*> result;
    for (const auto& a : argv) result.push_back(const_cast<char*>(a.c_str()));
    result.push_back(nullptr);
    return result;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool acceptsConnections(int port) {
    // A bare TCP connect, closed without a TLS handshake, is enough to show that something listens
    // on the port.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Each turn blocks until some source is ready, so done should depend on work dispatched by the
// default main context. It is called before every turn and must bear being called repeatedly.
bool spinUntil(const std::function<bool()>& done, int seconds) {
    gint64 deadline = g_get_monotonic_time() + seconds * G_USEC_PER_SEC;
    // Wakes the loop at the deadline even when nothing else happens.
    guint wake = g_timeout_add_seconds(
        static_cast<guint>(seconds), [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    while (!done() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    if (g_get_monotonic_time() < deadline) g_source_remove(wake);
    // Asked afresh, so a condition met on the very turn that passed the deadline still counts as
    // success.
    return done();
}

// The zeroed sin_port asks the kernel to pick a port, and getsockname reads its choice back. The
// socket is closed before returning, so that the caller's server can bind the number.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Blocks until the command ends. A failure aborts the whole test program instead of throwing, so
// callers need no error path.
void run(const std::vector<std::string>& argv) {
    gchar* output = nullptr;
    gint status = 0;
    GError* error = nullptr;
    auto args = cArgv(argv);
    bool spawned = g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &output,
                                &status, &error);
    // status is a wait status, not an exit code. error is set only when the command could not be
    // run; for a command that ran and failed, the message falls back to its captured stderr.
    if (!spawned || !g_spawn_check_wait_status(status, nullptr)) {
        std::fprintf(stderr, "command failed: %s\n%s\n", argv.front().c_str(),
                     error ? error->message : (output ? output : ""));
        std::abort();
    }
    g_free(output);
}

// Three openssl runs, each needing the files of the one before: a self-signed authority, a server
// key with its request, and the request signed by the authority. The name prefixes the files, so
// two authorities can share a directory.
TestCA::TestCA(const fs::path& dir, const std::string& name) {
    fs::create_directories(dir);
    caFile = dir / (name + "-ca.pem");
    serverCert = dir / (name + "-server.pem");
    serverKey = dir / (name + "-server.key");
    auto caKey = dir / (name + "-ca.key");
    auto request = dir / (name + "-server.csr");
    auto extensions = dir / (name + "-server.ext");
    writeFile(extensions,
              "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    // With -nodes the keys are written unencrypted, so no step stops to ask for a passphrase.
    const std::vector<std::string> ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> makeCA = {"openssl", "req", "-x509"};
    makeCA.insert(makeCA.end(), ecKey.begin(), ecKey.end());
    makeCA.insert(makeCA.end(),
                  {"-keyout", caKey, "-out", caFile, "-days", "2", "-subj", "/CN=" + name + " test CA", "-addext",
                   "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    run(makeCA);
    std::vector<std::string> makeRequest = {"openssl", "req"};
    makeRequest.insert(makeRequest.end(), ecKey.begin(), ecKey.end());
    makeRequest.insert(makeRequest.end(), {"-keyout", serverKey, "-out", request, "-subj", "/CN=127.0.0.1"});
    run(makeRequest);
    run({"openssl", "x509", "-req", "-in", request, "-CA", caFile, "-CAkey", caKey, "-CAcreateserial", "-out",
         serverCert, "-days", "2", "-extfile", extensions});
}

// The child already held is stopped first, since overwriting its pid would leave it running with
// nobody to end it. The source is left at -1, so only one object stops the process.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        stop();
        m_pid = std::exchange(other.m_pid, -1);
    }
    return *this;
}

void ChildProcess::stop() {
    // To kill(), 0 means the caller's process group and -1 every process it may signal, so neither
    // may get past here.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // Makes a second call do nothing, as the number may belong to another process once the child
    // is reaped.
    m_pid = -1;
}

namespace {

// The site's own server block, its machine-specific lines replaced by this server's; a second
// listen line (IPv6) is dropped.
std::string adaptedSite(const fs::path& siteFile, int port, const fs::path& root, const TestCA& ca) {
    std::ifstream in(siteFile);
    std::string line, out;
    bool listening = false;
    while (std::getline(in, line)) {
        auto start = line.find_first_not_of(' ');
        // A view into line, valid only until the next getline; a blank line gives an empty word
        // and is copied as it is.
        std::string_view word = start == std::string::npos ? "" : std::string_view(line).substr(start);
        std::string indent(start == std::string::npos ? 0 : start, ' ');
        if (word.rfind("listen ", 0) == 0) {
            // The address is this server's; what follows it (ssl, http2) is the site's.
            std::string_view rest = word.substr(std::string_view("listen ").size());
            auto flags = rest.find(' ');
            if (!listening)
                out += indent + "listen 127.0.0.1:" + std::to_string(port) +
                       std::string(flags == std::string_view::npos ? ";" : rest.substr(flags)) + "\n";
            listening = true;
        } else if (word.rfind("ssl_certificate ", 0) == 0) {
            // The trailing space in the match keeps ssl_certificate_key lines out of this branch.
            out += indent + "ssl_certificate " + ca.serverCert.string() + ";\n";
        } else if (word.rfind("ssl_certificate_key ", 0) == 0) {
            out += indent + "ssl_certificate_key " + ca.serverKey.string() + ";\n";
        } else if (word.rfind("root ", 0) == 0) {
            out += indent + "root " + root.string() + ";\n";
        } else {
            out += line + "\n";
        }
    }
    // Without a listen line nothing would bind the chosen port, and the wait for it could only
    // time out.
    if (!listening) throw std::runtime_error("no listen line in " + siteFile.string());
    return out;
}

}  // namespace

Nginx::Nginx(const fs::path& dir, const fs::path& root, const TestCA& ca, const fs::path& siteFile) : m_dir(dir) {
    // nginx creates the last folder of each temp path itself but needs its parent to exist.
    fs::create_directories(dir / "temp");
    m_port = freePort();
    std::string d = dir.string();
    std::ostringstream conf;
    // One process (no master), so stopping the child stops the server.
    conf << "master_process off;\nworker_processes 1;\npid " << d << "/nginx.pid;\nerror_log " << d
         << "/error.log;\nevents { worker_connections 64; }\nhttp {\n"
         << "  log_format probe '$request_uri|$http_user_agent|$http_cache_control';\n"
         << "  access_log " << d << "/access.log probe;\n"
         << "  client_body_temp_path " << d << "/temp/body;\n  proxy_temp_path " << d << "/temp/proxy;\n"
         << "  fastcgi_temp_path " << d << "/temp/fastcgi;\n  uwsgi_temp_path " << d << "/temp/uwsgi;\n"
         << "  scgi_temp_path " << d << "/temp/scgi;\n  default_type application/octet-stream;\n";
    if (siteFile.empty())
        conf << "  server {\n    listen 127.0.0.1:" << m_port << " ssl http2;\n    ssl_certificate "
             << ca.serverCert.string() << ";\n    ssl_certificate_key " << ca.serverKey.string() << ";\n    root "
             << root.string() << ";\n  }\n";
    else
        conf << adaptedSite(siteFile, m_port, root, ca);
    conf << "}\n";
    writeFile(dir / "nginx.conf", conf.str());

    // "daemon off" keeps nginx in the foreground, so the spawned pid is the server's own. -e gives
    // it an error log even before the configuration is read.
    std::vector<std::string> argv = {
        "nginx", "-p", d, "-c", (dir / "nginx.conf").string(), "-e", (dir / "error.log").string(), "-g", "daemon off;"};
    auto args = cArgv(argv);
    GPid pid = 0;
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, args.data(), nullptr,
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL),
                       nullptr, nullptr, &pid, &error))
        throw std::runtime_error(std::string("nginx: ") + error->message);
    m_process = ChildProcess(pid);
    // nginx says nothing when it is ready, so wait (with a deadline) until the port answers.
    gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!acceptsConnections(m_port)) {
        // waitpid with WNOHANG returns 0 while the child lives and its pid once it has exited, so
        // a rejected configuration ends the wait at once instead of after ten seconds.
        if (g_get_monotonic_time() > deadline || ::waitpid(pid, nullptr, WNOHANG) == pid)
            throw std::runtime_error("nginx did not start; see " + (dir / "error.log").string());
        g_usleep(10000);
    }
}

// One line per request in the probe format, such as "/x|-|-", where nginx writes "-" for a header
// that was not sent.
std::string Nginx::accessLog() const {
    std::ifstream in(m_dir / "access.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

FaultServer::FaultServer(const fs::path& cert, const fs::path& key, const fs::path& plainLog) : m_plainLog(plainLog) {
    auto script = fs::path(BREVALON_TEST_DATA_DIR) / "fault_server.py";
    std::vector<std::string> argv = {"python3", script.string(), cert.string(), key.string()};
    if (!plainLog.empty()) argv.push_back(plainLog.string());
    auto args = cArgv(argv);
    GPid pid = 0;
    gint out = -1;
    GError* error = nullptr;
    if (!g_spawn_async_with_pipes(nullptr, args.data(), nullptr,
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, &pid,
                                  nullptr, &out, nullptr, &error))
        throw std::runtime_error(std::string("fault server: ") + error->message);
    m_process = ChildProcess(pid);
    // The server prints its port once it listens.
    std::string line;
    pollfd readable{out, POLLIN, 0};
    // A pipe may deliver the line in pieces, so reading goes on until the newline. The ten seconds
    // apply to each wait, not to the whole start.
    while (line.find('\n') == std::string::npos) {
        if (::poll(&readable, 1, 10000) <= 0) throw std::runtime_error("fault server did not start");
        char buffer[64];
        ssize_t n = ::read(out, buffer, sizeof buffer);
        // Zero means the pipe was closed, which happens when the script ends before announcing its
        // ports.
        if (n <= 0) throw std::runtime_error("fault server exited");
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out);
    // "port N plain M"
    std::istringstream words(line);
    std::string port, plain;
    words >> port >> m_port >> plain >> m_plainPort;
    // A word where the first number belongs stops the extraction and leaves plain empty, so that
    // is refused here too.
    if (port != "port" || plain != "plain") throw std::runtime_error("fault server said: " + line);
}

// Counts the lines of the plain log. A log that cannot be opened counts as 0, so the result says
// something only when the server was given a plainLog.
int FaultServer::plainConnections() const {
    std::ifstream in(m_plainLog);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

}  // namespace brevalon::testing_support
