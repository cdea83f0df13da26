#include "platform/port_probe.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace strovane::platform {
namespace {

// One pseudo-terminal pair; the probe sees the slave side as a serial port.
class Pty {
public:
    Pty() {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0)
            m_path = name;
    }
    ~Pty() {
        if (m_slave >= 0)
            close(m_slave);
        if (m_master >= 0)
            close(m_master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    const std::string& path() const { return m_path; }
    int slave() const { return m_slave; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

CandidateSource fixed(std::vector<PortCandidate> list) {
    return [list] { return list; };
}

std::vector<std::string> names(const std::vector<PortInfo>& ports) {
    std::vector<std::string> out;
    for (const PortInfo& p : ports)
        out.push_back(p.name);
    return out;
}

TEST(PortProbe, StatesOfPseudoTerminals) {
    Pty free, locked;
    ASSERT_FALSE(free.path().empty());
    ASSERT_FALSE(locked.path().empty());
    // Another opener holds this one the way the serial component does.
    const int holder = open(locked.path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

    const std::vector<PortInfo> ports = probePorts(fixed({{"ttyUSB1", locked.path(), ""},
                                                          {"ttyUSB0", free.path(), "FT232R USB UART"},
                                                          {"ttyUSB7", "/dev/strovane-no-such-tty", ""}}));
    ASSERT_EQ(names(ports), (std::vector<std::string>{"ttyUSB0", "ttyUSB1"})) << "missing path not listed";
    EXPECT_EQ(ports[0].state, PortState::Present);
    EXPECT_EQ(ports[0].path, free.path());
    EXPECT_EQ(ports[0].description, "FT232R USB UART");
    EXPECT_EQ(ports[1].state, PortState::InUse);
    close(holder);

    // Released again: present.
    EXPECT_EQ(probeDevice(locked.path()), PortState::Present);
}

TEST(PortProbe, ProbeLeavesNoLockBehind) {
    Pty pty;
    ASSERT_EQ(probeDevice(pty.path()), PortState::Present);
    const int fd = open(pty.path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
}

// Held with TIOCEXCL is in use for root too, who opens past it.
TEST(PortProbe, AnExclusivePortIsInUse) {
    Pty exclusive;
    ASSERT_EQ(ioctl(exclusive.slave(), TIOCEXCL), 0);
    EXPECT_EQ(probeDevice(exclusive.path()), PortState::InUse);
    ASSERT_EQ(ioctl(exclusive.slave(), TIOCNXCL), 0);
    EXPECT_EQ(probeDevice(exclusive.path()), PortState::Present);
}

TEST(PortProbe, ForbiddenDevicesAreListed) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens past file modes";
    Pty forbidden;
    ASSERT_EQ(fchmod(forbidden.slave(), 0), 0);
    EXPECT_EQ(probeDevice(forbidden.path()), PortState::NoPermission);
}

// A group this process is not in, other than root's; none when there is no such group.
std::optional<gid_t> foreignGroup() {
    std::vector<gid_t> own(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
    own.resize(static_cast<std::size_t>(std::max(getgroups(static_cast<int>(own.size()), own.data()), 0)));
    own.push_back(getegid());
    setgrent();
    std::optional<gid_t> found;
    while (const group* g = getgrent()) {
        if (g->gr_gid != 0 && std::find(own.begin(), own.end(), g->gr_gid) == own.end()) {
            found = g->gr_gid;
            break;
        }
    }
    endgrent();
    return found;
}

// The hint names the device's own group, and only where joining it would give the access.
TEST(PortProbe, ThePermissionHintNamesTheDevicesGroupOnlyWhereItHelps) {
    const std::optional<gid_t> other = foreignGroup();
    if (geteuid() != 0 || !other)
        GTEST_SKIP() << "giving a file another group needs root and a group to give";
    const std::string otherName = getgrgid(*other)->gr_name;
    testing::TempDir dir;
    const std::string device = (dir / "ttyUSB9").string();
    std::ofstream(device).put('\n');
    struct Case {
        const char* what;
        gid_t group;
        mode_t mode;
        int error;
        bool hint;
    };
    const Case cases[] = {
        {"its group may read and write", *other, 0660, EACCES, true},
        {"the same, refused with EPERM", *other, 0660, EPERM, true},
        {"owned by root's group", 0, 0660, EACCES, false},
        {"its group may only read", *other, 0640, EACCES, false},
        {"another error than a refusal", *other, 0660, EBUSY, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(chown(device.c_str(), 0, c.group), 0) << c.what;
        ASSERT_EQ(chmod(device.c_str(), c.mode), 0) << c.what;
        const std::string hint = permissionHint(device, c.error);
        if (c.hint)
            EXPECT_EQ(hint, "Your user may not open " + device + ". Add it to the group \"" + otherName +
                                "\" that owns the device (sudo usermod -aG " + otherName +
                                " $USER), then log in again.")
                << c.what;
        else
            EXPECT_EQ(hint, "") << c.what;
        EXPECT_EQ(hint.find("\"root\""), std::string::npos) << c.what;
    }
    EXPECT_EQ(permissionHint((dir / "missing").string(), EACCES), "") << "no device, no group to join";
}

TEST(PortProbe, OrderedByKindThenNumber) {
    Pty a, b, c, d, e;
    const std::vector<PortInfo> ports = probePorts(fixed({{"ttyUSB10", a.path(), ""},
                                                          {"ttyS1", b.path(), ""},
                                                          {"ttyUSB2", c.path(), ""},
                                                          {"ttyACM0", d.path(), ""},
                                                          {"ttyS0", e.path(), ""}}));
    EXPECT_EQ(names(ports), (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS1", "ttyUSB2", "ttyUSB10"}));
}

// A copy of the /sys layout: class entries linking to device folders.
TEST(PortProbe, TtyClassEntriesWithADeviceBecomeCandidates) {
    namespace fs = std::filesystem;
    testing::TempDir sys;
    const fs::path cls = sys / "class/tty";
    const auto write = [](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text << "\n";
    };
    const auto entry = [&](const std::string& name, const std::string& deviceDir) {
        fs::create_directories(cls / name);
        if (!deviceDir.empty()) {
            fs::create_directories(sys / deviceDir);
            fs::create_directory_symlink(sys / deviceDir, cls / name / "device");
        }
    };
    // USB serial converter: the tty sits two levels below the USB device that names the product.
    entry("ttyUSB0", "devices/usb1/1-1/1-1:1.0/ttyUSB0");
    write(sys / "devices/usb1/1-1/product", "FT232R USB UART");
    // CDC ACM: the interface folder is the device, the product one level up.
    entry("ttyACM3", "devices/usb1/1-2/1-2:1.0");
    write(sys / "devices/usb1/1-2/product", "GW40518 Boot");
    // A real UART and a legacy slot with no hardware behind it (type 0, PORT_UNKNOWN).
    entry("ttyS0", "devices/platform/serial8250/tty/ttyS0");
    write(cls / "ttyS0/type", "4");
    entry("ttyS3", "devices/platform/serial8250/tty/ttyS3");
    write(cls / "ttyS3/type", "0");
    // Virtual terminals and the console have no device.
    entry("tty1", "");
    entry("console", "");

    std::vector<PortCandidate> found = ttyClassCandidates(cls.string());
    std::sort(found.begin(), found.end(),
              [](const PortCandidate& a, const PortCandidate& b) { return portNameLess(a.name, b.name); });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, "ttyACM3");
    EXPECT_EQ(found[0].path, "/dev/ttyACM3");
    EXPECT_EQ(found[0].description, "GW40518 Boot");
    EXPECT_EQ(found[1].name, "ttyS0");
    EXPECT_EQ(found[1].description, "");
    EXPECT_EQ(found[2].name, "ttyUSB0");
    EXPECT_EQ(found[2].description, "FT232R USB UART");
}

} // namespace
} // namespace strovane::platform
