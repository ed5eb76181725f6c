#include "IcecastServer.h"

#include <csignal>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace tamberlo::test {

IcecastServer::IcecastServer() {
    port_ = freeLocalPort();
    folder_ = std::filesystem::temp_directory_path() /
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

void IcecastServer::kill() {
    if (server_) {
        server_->stop(SIGKILL);
    }
}

} // namespace tamberlo::test
