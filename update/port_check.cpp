#include "update/port_check.h"

#include "platform/port_probe.h"
#include "platform/serial_device.h"
#include "update/serial_port.h"

#include <system_error>
#include <utility>

namespace strovane::update {

void setUpAsUpdatePort(SerialPort& port, platform::SerialDeviceFactory devices) {
    port.setDeviceFactory(std::move(devices));
    port.setMonitorEvents(kAllSerialEvents);
    port.setOptions(SerialOptions{});
}

void connectPort(SerialPort& port, const std::string& path) {
    port.setDeviceName(path);
    port.open();
    try {
        port.setDtr(true);
    } catch (const SerialPortError& e) {
        if (!platform::lacksModemLines(static_cast<platform::SysError>(e.code())))
            throw;
    }
}

std::string connectFailureText(const SerialPortError& error, const std::string& path,
                               const std::string& hintSeparator) {
    std::string text = error.what();
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (error.code() > 0) // the component's own refusals carry -1, not a system code
        text += " " + std::system_category().message(static_cast<int>(error.code()));
    if (const std::string hint = platform::permissionHint(path, error.code()); !hint.empty())
        text += hintSeparator + hint;
    return text;
}

} // namespace strovane::update
