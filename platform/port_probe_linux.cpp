#include "platform/port_probe.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace strovane::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTtyClass = "/sys/class/tty";

std::string readLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// A ttyS entry the serial core registers for every legacy slot, hardware or not:
// its UART type is unknown (PORT_UNKNOWN).
bool isPlaceholderUart(const std::string& name, const fs::path& sysEntry) {
    if (name.rfind("ttyS", 0) != 0)
        return false;
    std::error_code ec;
    if (fs::exists(sysEntry / "type", ec))
        return readLine(sysEntry / "type") == "0";
    const int fd = ::open(devicePath(name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false; // let the probe decide
    serial_struct info{};
    const bool unknown = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN;
    ::close(fd);
    return unknown;
}

// The USB product string of the device behind a tty, found a few levels up the device tree.
std::string describe(const fs::path& sysEntry) {
    std::error_code ec;
    fs::path dir = fs::canonical(sysEntry / "device", ec);
    if (ec)
        return {};
    for (int level = 0; level < 4 && !dir.empty() && dir != dir.root_path(); ++level) {
        if (fs::exists(dir / "product", ec))
            return readLine(dir / "product");
        dir = dir.parent_path();
    }
    return {};
}

// Whether this process already has the group's rights.
bool inGroup(gid_t gid) {
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    const int got = count > 0 ? ::getgroups(count, groups.data()) : 0;
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), gid) !=
           groups.begin() + std::max(got, 0);
}

} // namespace

std::string devicePath(const std::string& name) {
    return "/dev/" + name;
}

std::vector<PortCandidate> systemPortCandidates() {
    return ttyClassCandidates(kTtyClass);
}

std::vector<PortCandidate> ttyClassCandidates(const std::string& ttyClassDir) {
    std::vector<PortCandidate> out;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(ttyClassDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!fs::exists(entry.path() / "device", ec))
            continue; // virtual terminals, pseudo-terminals, the console
        if (isPlaceholderUart(name, entry.path()))
            continue;
        out.push_back({name, devicePath(name), describe(entry.path())});
    }
    return out;
}

std::optional<PortState> probeDevice(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case EBUSY: // held with TIOCEXCL
            return PortState::InUse;
        case EACCES:
        case EPERM:
            return PortState::NoPermission;
        default:
            return std::nullopt;
        }
    }
    // Only a character device is a port: the serial component refuses anything else.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISCHR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    PortState state = PortState::Present;
    // Held with flock (as the serial component holds it) or with TIOCEXCL, which root gets past
    // at the open, so it is asked for.
    int exclusive = 0;
    if ((::flock(fd, LOCK_EX | LOCK_NB) < 0 && errno == EWOULDBLOCK) ||
        (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0))
        state = PortState::InUse;
    ::close(fd);
    return state;
}

std::string permissionHint(const std::string& path, long long systemError) {
    if (systemError != EACCES && systemError != EPERM)
        return {};
    // Only the device's own group, and only where its members may read and write the device,
    // the group is not root's and this process is not in it already.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_gid == 0 ||
        (st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    if (inGroup(st.st_gid))
        return {};
    const struct group* g = ::getgrgid(st.st_gid);
    if (!g || !g->gr_name || !*g->gr_name)
        return {};
    const std::string groupName = g->gr_name;
    return "Your user may not open " + path + ". Add it to the group \"" + groupName +
           "\" that owns the device (sudo usermod -aG " + groupName + " $USER), then log in again.";
}

} // namespace strovane::platform
