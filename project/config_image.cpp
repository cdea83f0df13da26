#include "project/config_image.h"

#include "platform/durable_file.h"
#include "platform/path_text.h"
#include "project/atomic_file.h"
#include "project/par_gen.h"
#include "project/pdo_document.h"
#include "project/project_check.h"

#include <string>
#include <string_view>

namespace strovane::project {

ProjectFiles ProjectFiles::inFolder(const std::filesystem::path& projectDir) {
    return {projectDir / kParGenFileName, projectDir / kReceivePdoFileName,
            projectDir / kTransmitPdoFileName};
}

std::filesystem::path bankBinPath(const std::filesystem::path& projectDir) {
    return projectDir / "bin" / "bank.bin";
}

ConfigImage::ConfigImage() : m_buffer(std::make_unique<std::array<std::uint8_t, kBufferSize>>()) {}

std::optional<ComposeError> ConfigImage::capacityError(std::size_t entries, bool withParameters,
                                                       const ProjectFiles& files) {
    const std::size_t room = (kBufferSize - kHeaderSize - (withParameters ? kParameterSize : 0)) / kEntrySize;
    if (entries <= room)
        return std::nullopt;
    return ComposeError(platform::utf8FromPath(files.receivePdos.filename()) + " and " +
                        platform::utf8FromPath(files.transmitPdos.filename()) + " hold " +
                        std::to_string(entries) + " PDO entries; the configuration image has room for " +
                        std::to_string(room));
}

void ConfigImage::put8(std::size_t& p, std::int32_t value) {
    (*m_buffer)[p++] = static_cast<std::uint8_t>(value & 0xFF);
}

void ConfigImage::put16(std::size_t& p, std::int32_t value) {
    put8(p, value);
    put8(p, value >> 8);
}

void ConfigImage::put32(std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        (*m_buffer)[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

ProjectCheck ConfigImage::composeFromDocuments(const ProjectFiles& files) {
    // Empty until the check passes: a refused project leaves nothing to save.
    m_length = static_cast<std::int32_t>(kHeaderSize);
    put32(0, kHeaderSize);
    ProjectCheck check = checkProject(files, this);
    if (!check.passed()) {
        m_length = static_cast<std::int32_t>(kHeaderSize);
        throw ProjectRefused(std::move(check.problems));
    }
    return check;
}

void ConfigImage::composeFromEntries(const std::vector<PdoEntry>& receive,
                                     const std::vector<PdoEntry>& transmit,
                                     const std::optional<ParGenNumbers>& params, const ProjectFiles& files) {
    m_length = static_cast<std::int32_t>(kHeaderSize);
    put32(0, kHeaderSize);
    if (std::optional<ComposeError> error =
            capacityError(receive.size() + transmit.size(), params.has_value(), files))
        throw *error;

    std::size_t p = kHeaderSize;
    for (const PdoEntry& e : receive) {
        put16(p, e.cobId);
        put8(p, e.dimension);
    }
    put32(4, static_cast<std::uint32_t>(p));
    for (const PdoEntry& e : transmit) {
        put16(p, e.cobId);
        put8(p, e.dimension);
    }
    put32(8, static_cast<std::uint32_t>(p));

    if (params) {
        put8(p, params->nodeId);
        put8(p, params->canBaud);
        put8(p, params->setOperational);
        put8(p, params->setOperationalNetwork);
        put8(p, params->startDelay);
        put16(p, params->sdoTimeout);
        put8(p, params->serialType);
        put8(p, params->serialBaud);
        put8(p, params->serialParity);
        put8(p, static_cast<std::int32_t>(receive.size()));
        put8(p, static_cast<std::int32_t>(transmit.size()));
    }
    m_length = static_cast<std::int32_t>(p);
}

void ConfigImage::saveBankBin(const std::filesystem::path& projectDir) const {
    const std::filesystem::path bin = bankBinPath(projectDir).parent_path();
    // A project folder copied without its empty bin/ (version control keeps no empty folders).
    // Only bin/ itself is made: a missing project folder stays an error of the save.
    std::error_code ec;
    if (std::filesystem::is_directory(projectDir, ec) && std::filesystem::create_directory(bin, ec)) {
        std::error_code flushError;
        platform::flushFolder(projectDir, flushError);
    }
    saveTo(bankBinPath(projectDir));
}

ProjectCheck ConfigImage::composeAndSaveBankBin(const ProjectFiles& files,
                                                const std::filesystem::path& projectDir) {
    ProjectCheck check = composeFromDocuments(files);
    saveBankBin(projectDir);
    return check;
}

void ConfigImage::saveTo(const std::filesystem::path& file) const {
    const std::span<const std::uint8_t> b = bytes();
    writeFileAtomically(file, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

} // namespace strovane::project
