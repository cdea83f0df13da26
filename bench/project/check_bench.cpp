// The project check, COB-ID warnings included, on two tables of 255 rows (the most the image
// counts) against the composer alone on the same documents. The check may cost at most one more
// parse than composing: BM_CheckedCompose_255Rows (what compose, update and Update Device run) at
// most BM_ComposeAlone_255Rows + BM_Parse_255Rows, where a parse is the project's reading of the
// three documents (file, well-formedness check, pugixml). BM_Floor_Parse_255Rows is pugixml alone.

#include "project/config_image.h"
#include "project/par_gen.h"
#include "project/pdo_document.h"
#include "project/project_check.h"
#include "project/xml.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace strovane::project;

// Two full tables whose COB-IDs overlap by half (0x200 to 0x27F): 128 warnings to find and word.
struct FullProject {
    FullProject() {
        dir = fs::temp_directory_path() / ("strovane-check-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "bin");
        std::vector<PdoRow> receive, transmit;
        for (int i = 0; i < static_cast<int>(kPdoTableMaxRows); ++i) {
            receive.push_back(
                {"0x" + hex(0x181 + i), std::to_string(1 + i % 8), "Receive " + std::to_string(i)});
            transmit.push_back(
                {"0x" + hex(0x200 + i), std::to_string(1 + i % 8), "Send " + std::to_string(i)});
        }
        writePdoTable(dir / "RPDOs.xml", kReceiveRoot, receive);
        writePdoTable(dir / "TPDOs.xml", kTransmitRoot, transmit);
        writeParGen(dir / "ParGen.xml", ParGenValues{});
    }
    ~FullProject() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string hex(int value) {
        char text[8];
        std::snprintf(text, sizeof text, "%X", value);
        return text;
    }
    fs::path dir;
};

void BM_ComposeAlone_255Rows(benchmark::State& state) {
    FullProject project;
    const ProjectFiles files = ProjectFiles::inFolder(project.dir);
    ConfigImage image;
    for (auto _ : state) {
        image.composeFromEntries(readPdoEntries(files.receivePdos), readPdoEntries(files.transmitPdos),
                                 readParGenNumbers(files.parGen), files);
        benchmark::DoNotOptimize(image.buffer().data());
    }
    state.counters["bytes"] = image.length();
}
BENCHMARK(BM_ComposeAlone_255Rows)->Unit(benchmark::kMicrosecond);

void BM_Check_255Rows(benchmark::State& state) {
    FullProject project;
    const ProjectFiles files = ProjectFiles::inFolder(project.dir);
    std::size_t warnings = 0;
    for (auto _ : state) {
        const ProjectCheck check = checkProject(files);
        if (!check.passed())
            state.SkipWithError("the project has a problem");
        warnings = check.warnings.size();
        benchmark::DoNotOptimize(warnings);
    }
    state.counters["warnings"] = static_cast<double>(warnings);
}
BENCHMARK(BM_Check_255Rows)->Unit(benchmark::kMicrosecond);

void BM_CheckedCompose_255Rows(benchmark::State& state) {
    FullProject project;
    const ProjectFiles files = ProjectFiles::inFolder(project.dir);
    ConfigImage image;
    for (auto _ : state) {
        const ProjectCheck check = image.composeFromDocuments(files);
        benchmark::DoNotOptimize(check.warnings.data());
    }
    state.counters["bytes"] = image.length();
}
BENCHMARK(BM_CheckedCompose_255Rows)->Unit(benchmark::kMicrosecond);

// One parse as the project reads its documents.
void BM_Parse_255Rows(benchmark::State& state) {
    FullProject project;
    const ProjectFiles files = ProjectFiles::inFolder(project.dir);
    for (auto _ : state) {
        for (const fs::path& file : {files.parGen, files.receivePdos, files.transmitPdos}) {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(xml::loadIfPresent(doc, file));
        }
    }
}
BENCHMARK(BM_Parse_255Rows)->Unit(benchmark::kMicrosecond);

// The floor: pugixml's own parse of the same three files.
void BM_Floor_Parse_255Rows(benchmark::State& state) {
    FullProject project;
    for (auto _ : state) {
        for (const char* name : {"ParGen.xml", "RPDOs.xml", "TPDOs.xml"}) {
            pugi::xml_document doc;
            const pugi::xml_parse_result result = doc.load_file((project.dir / name).c_str());
            benchmark::DoNotOptimize(result.status);
        }
    }
}
BENCHMARK(BM_Floor_Parse_255Rows)->Unit(benchmark::kMicrosecond);

} // namespace
