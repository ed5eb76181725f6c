#include "IcecastServer.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tamberlo::test {

IcecastServer::IcecastServer() {
    port_ = freeLocalPort();
    // Under /tmp itself, not TMPDIR: a test's private temporary folder is closed to the
    // icecast2 user the server runs as.
    folder_ = std::filesystem::path("/tmp") /
              ("tamberlo-icecast-" + std::to_string(::getpid()) + "-" + std::to_string(port_));
    std::filesystem::create_directories(folder_ / "log");
    std::string owner;
    // Icecast refuses to run as root: it must drop to its own user, which needs a log folder
    // it may write.
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("icecast2");
        if (!user || ::chown((folder_ / "log").c_str(), user->pw_uid, user->pw_gid) != 0) {
            return;
        }
        owner = "<changeowner><user>icecast2</user><group>icecast</group></changeowner>";
    }
    std::ofstream(folder_ / "icecast.xml")
        << "<icecast><limits><sources>4</sources><burst-size>65536</burst-size></limits>"
           "<authentication><source-password>tamberlo</source-password>"
           "<admin-user>admin</admin-user><admin-password>tamberlo</admin-password>"
           "</authentication><hostname>127.0.0.1</hostname>"
           "<listen-socket><port>"
        << port_
        << "</port><bind-address>127.0.0.1</bind-address></listen-socket>"
           "<paths><logdir>"
        << (folder_ / "log").string()
        << "</logdir><webroot>/usr/share/icecast2/web</webroot>"
           "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
           "<logging><errorlog>error.log</errorlog><accesslog>access.log</accesslog>"
           "<loglevel>2</loglevel></logging><security><chroot>0</chroot>"
        << owner << "</security></icecast>";
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"icecast2", "-c", (folder_ / "icecast.xml").string()},
        (folder_ / "server.out").string());
    started_ = waitForPort(port_, 10000);
}

IcecastServer::~IcecastServer() {
    source_.reset();
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string IcecastServer::url(const std::string& mount) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + mount;
}

void IcecastServer::feed(const std::string& file, const std::string& format,
                         const std::string& contentType, const std::string& mount) {
    source_.reset();
    source_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "ffmpeg", "-nostdin", "-v", "error", "-re", "-stream_loop", "-1", "-i", file, "-c:a",
        "copy", "-content_type", contentType, "-f", format,
        "icecast://source:tamberlo@127.0.0.1:" + std::to_string(port_) + "/" + mount});
}

std::string IcecastServer::ask(const std::string& request) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        char buffer[64] = {};
        const ssize_t got = ::recv(fd, buffer, sizeof buffer - 1, 0);
        answer.assign(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    }
    ::close(fd);
    return answer;
}

bool IcecastServer::waitForMount(const std::string& mount, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (ask("GET /" + mount + " HTTP/1.0\r\n\r\n").find(" 200 ") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

bool IcecastServer::setStreamTitle(const std::string& mount, const std::string& title) const {
    std::string song;
    for (const char c : title) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            song += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            song += escaped;
        }
    }
    // "admin:tamberlo", the admin credentials of the configuration above.
    return ask("GET /admin/metadata?mount=/" + mount + "&mode=updinfo&song=" + song +
               " HTTP/1.0\r\nAuthorization: Basic YWRtaW46dGFtYmVybG8=\r\n\r\n")
               .find(" 200 ") != std::string::npos;
}

void IcecastServer::kill() {
    if (server_) {
        server_->stop(SIGKILL);
    }
}

} // namespace tamberlo::test
