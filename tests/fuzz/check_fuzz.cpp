// strovane-cli check on three documents: it answers 0 or 1 and never throws, and when it finds
// no problem, compose succeeds on the same documents, and only then.
#include "cli/check_command.h"
#include "fuzz_support.h"
#include "project/config_image.h"
#include "project/project_check.h"
#include "project/xml.h"

#include <sstream>

namespace fs = std::filesystem;
using namespace strovane::project;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned present = data[0];
    const std::vector<std::string> parts =
        strovane::fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 3);
    const fs::path dir = strovane::fuzz::scratch();
    const ProjectFiles files = ProjectFiles::inFolder(dir);
    const fs::path* const paths[] = {&files.parGen, &files.receivePdos, &files.transmitPdos};
    for (int i = 0; i < 3; ++i)
        if (present & (1u << i))
            strovane::fuzz::writeBytes(*paths[i], parts[i]);

    std::ostringstream out, err;
    const int code = strovane::cli::runCheck({dir.string()}, out, err);
    FUZZ_ASSERT(code == 0 || code == 1);
    FUZZ_ASSERT(err.str().empty());
    FUZZ_ASSERT(out.str().find('\r') == std::string::npos); // one line per problem
    const std::string report = out.str();
    const std::size_t lastLine = report.rfind('\n', report.size() >= 2 ? report.size() - 2 : 0);
    const std::string summary = report.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    FUZZ_ASSERT((code == 0) == (summary.rfind("no problems found", 0) == 0));
    // compose succeeds exactly when check finds no problem.
    ConfigImage image;
    if (code == 0) {
        image.composeFromDocuments(files); // must not throw
    } else {
        bool refused = false;
        try {
            image.composeFromDocuments(files);
        } catch (const ProjectRefused&) {
            refused = true;
        }
        FUZZ_ASSERT(refused);
    }
    return 0;
}
