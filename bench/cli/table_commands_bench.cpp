// strovane-cli's table commands against compose of the same project (two 255-row tables and
// ParGen.xml), in-process, output to memory where the command prints it:
//  - import of a 255-row CSV (parse, the editor's checks, durable save of RPDOs.xml) beside
//    compose writing bin/bank.bin durably;
//  - export --format dbc of both tables beside compose -o - (both read the documents and print).
// The durable saves flush to the disk of the folder: STROVANE_BENCH_DIR=FOLDER picks it (default:
// the temporary folder).

#include "bench/benchmark_main.h"
#include "cli/command.h"
#include "cli/compose_command.h"
#include "cli/table_commands.h"
#include "project/par_gen.h"
#include "project/pdo_csv.h"
#include "project/pdo_document.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace strovane;

constexpr std::size_t kRows = 255;

std::vector<project::PdoRow> fullTable() {
    std::vector<project::PdoRow> rows;
    char cobId[16];
    for (std::size_t i = 0; i < kRows; ++i) {
        std::snprintf(cobId, sizeof cobId, "0x%X", static_cast<unsigned>(0x181 + i));
        rows.push_back({cobId, std::to_string(1 + i % 8), "Signal " + std::to_string(i) + ", bytes"});
    }
    return rows;
}

// A project with two full tables and parameters, and the receive table as CSV beside it.
struct BenchProject {
    BenchProject() {
        const char* base = std::getenv("STROVANE_BENCH_DIR");
        dir = (base && *base ? fs::path(base) : fs::temp_directory_path()) /
              ("strovane-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "bin");
        const std::vector<project::PdoRow> rows = fullTable();
        project::writePdoTable(dir / "RPDOs.xml", project::kReceiveRoot, rows);
        project::writePdoTable(dir / "TPDOs.xml", project::kTransmitRoot, rows);
        project::writeParGen(dir / "ParGen.xml", project::ParGenValues{});
        std::ofstream(dir / "table.csv", std::ios::binary) << project::pdoTableCsv(rows);
    }
    ~BenchProject() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

BenchProject& project() {
    static BenchProject p;
    return p;
}

// Standard output as a pipe to a reader takes it: bytes counted and dropped, no buffer to grow.
class CountingBuffer final : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        ++bytes;
        return traits_type::not_eof(c);
    }
};

void run(benchmark::State& state, cli::CommandRun command, const std::vector<std::string>& args) {
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        if (command(args, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        benchmark::DoNotOptimize(buffer.bytes);
    }
}

void composeBankBin(benchmark::State& state) {
    run(state, cli::runCompose, {project().dir.string()});
}
void import255Rows(benchmark::State& state) {
    run(state, cli::runImport,
        {project().dir.string(), "--table", "receive", (project().dir / "table.csv").string()});
}
void composeToOutput(benchmark::State& state) {
    run(state, cli::runCompose, {project().dir.string(), "-o", "-"});
}
void exportDbc(benchmark::State& state) {
    run(state, cli::runExport, {project().dir.string(), "--format", "dbc"});
}

BENCHMARK(composeBankBin)->Unit(benchmark::kMicrosecond);
BENCHMARK(import255Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(composeToOutput)->Unit(benchmark::kMicrosecond);
BENCHMARK(exportDbc)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return strovane::bench::runBenchmarks(argc, argv);
}
