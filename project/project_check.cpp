#include "project/project_check.h"

#include "platform/path_text.h"
#include "project/cob_id_rules.h"
#include "project/int_text.h"
#include "project/par_gen_checks.h"
#include "project/pdo_checks.h"
#include "project/quoted.h"
#include "project/xml.h"

#include <iterator>

namespace strovane::project {

namespace {

namespace fs = std::filesystem;

class Checker {
public:
    explicit Checker(const ProjectFiles& files) : m_files(files) {}

    ProjectCheck run(ConfigImage* image) {
        const bool hasParGen = load(m_files.parGen, m_parGen, "the dialog shows its defaults");
        std::optional<std::int32_t> nodeId;
        if (hasParGen) {
            const ParGenValues values = parGenValuesFrom(m_parGen);
            checkParGen(values);
            nodeId = parseIntText(values.nodeId);
        } else {
            // No parameter block is written, so the device keeps a node ID this project does not know.
        }
        const bool hasReceive = load(m_files.receivePdos, m_receive, "the editor shows an empty table");
        const std::vector<PdoRow> receiveRows =
            hasReceive ? checkPdoTable(m_files.receivePdos, m_receive, PdoTableKind::Receive)
                       : std::vector<PdoRow>{};
        const bool hasTransmit = load(m_files.transmitPdos, m_transmit, "the editor shows an empty table");
        const std::vector<PdoRow> transmitRows =
            hasTransmit ? checkPdoTable(m_files.transmitPdos, m_transmit, PdoTableKind::Transmit)
                        : std::vector<PdoRow>{};

        std::vector<CobIdWarning> warnings = cobIdWarnings(receiveRows, transmitRows, nodeId);
        m_check.warnings.reserve(warnings.size());
        for (CobIdWarning& w : warnings)
            m_check.warnings.push_back({std::move(w.file), w.row, "COB-ID", w.cobId, std::move(w.message)});

        if (m_check.passed())
            compose(hasParGen, receiveRows, transmitRows, image);
        return std::move(m_check);
    }

private:
    std::string name(const fs::path& file) const { return platform::utf8FromPath(file.filename()); }

    void problem(const fs::path& file, std::optional<std::size_t> row, std::string key, std::string text) {
        std::string line = name(file);
        if (row)
            line += ", row " + std::to_string(*row);
        line += ": " + text;
        m_check.problems.push_back({name(file), row, std::move(key), std::nullopt, std::move(line)});
    }

    // A message that names its file itself, such as the parser's.
    void problemAsIs(const fs::path& file, std::string line) {
        m_check.problems.push_back({name(file), std::nullopt, {}, std::nullopt, std::move(line)});
    }

    // Loads the document once for every check; false when it is missing (a note) or cannot be
    // loaded (a problem).
    bool load(const fs::path& file, pugi::xml_document& doc, const char* whatHappens) {
        try {
            if (xml::loadIfPresent(doc, file))
                return true;
            m_check.notes.push_back(name(file) + " is missing (" + whatHappens + ")");
        } catch (const std::exception& e) {
            problemAsIs(file, e.what());
        }
        return false;
    }

    void checkParGen(const ParGenValues& values) {
        for (const ParGenProblem& p : parGenRangeProblems(values))
            problem(m_files.parGen, std::nullopt, p.key, p.message);
        for (const ParGenProblem& p : parGenListIndexProblems(values))
            problem(m_files.parGen, std::nullopt, p.key, p.message);
    }

    // The rows the editor would show; problems for what it would refuse and what the composer
    // could not read.
    std::vector<PdoRow> checkPdoTable(const fs::path& file, const pugi::xml_document& doc,
                                      PdoTableKind kind) {
        PdoTableRead read = pdoTableFrom(doc, file);
        if (read.error)
            readStop(file, doc, *read.error);
        for (const PdoRowProblem& p : checkPdoRows(kind, read.rows))
            problem(file, p.row, p.field == PdoRowProblem::Field::CobId ? "COB-ID" : "Dimension",
                    pdoRuleText(kind, p.field));
        if (const std::optional<PdoTableGap> gap = findPdoTableGap(read.rows))
            problem(file, gap->emptyRow, "COB-ID", pdoGapText(*gap));
        checkRowsBeyondTheTable(file, doc, pdoTableEntries(read.rows).size(), read.error.has_value());

        const pugi::xml_node root = xml::root(doc);
        const auto rows = static_cast<std::size_t>(std::distance(root.begin(), root.end()));
        if (rows > kPdoTableMaxRows)
            problemAsIs(file, name(file) + " holds " + std::to_string(rows) + " rows, more than the " +
                                  std::to_string(kPdoTableMaxRows) +
                                  " that the image's one-byte count of them can hold");
        return std::move(read.rows);
    }

    // The editor's reading stopped at a row that lacks an attribute: that row and attribute.
    void readStop(const fs::path& file, const pugi::xml_document& doc, const std::string& text) {
        std::size_t row = 0;
        for (pugi::xml_node node = xml::root(doc).first_child(); node; node = node.next_sibling()) {
            ++row;
            for (const char* key : {"COB-ID", "Dimension", "Mnemonic"}) {
                if (!node.attribute(key)) {
                    m_check.problems.push_back({name(file), row, key, std::nullopt, text});
                    return;
                }
            }
        }
        problemAsIs(file, text);
    }

    // The first row the editor's rules do not cover (from the first empty COB-ID on) that the
    // composer cannot convert: compose would stop there.
    void checkRowsBeyondTheTable(const fs::path& file, const pugi::xml_document& doc, std::size_t checkedRows,
                                 bool readError) {
        std::size_t row = 0;
        bool readStopped = false;
        for (pugi::xml_node node = xml::root(doc).first_child(); node; node = node.next_sibling()) {
            ++row;
            if (!readError && row <= checkedRows)
                continue; // every attribute was there for the editor's reading
            // The editor's reading stops at the first row that lacks an attribute, which it reports.
            const bool stopsHere =
                !readStopped &&
                (!node.attribute("COB-ID") || !node.attribute("Dimension") || !node.attribute("Mnemonic"));
            readStopped = readStopped || stopsHere;
            if (row <= checkedRows)
                continue;
            for (const char* key : {"COB-ID", "Dimension"}) {
                const pugi::xml_attribute a = node.attribute(key);
                if (!a && stopsHere)
                    return;
                if (!a) {
                    problem(file, row, key,
                            std::string("attribute \"") + key + "\" is missing; compose stops at this row");
                    return;
                }
                if (!parseIntText(a.value())) {
                    problem(file, row, key,
                            std::string(key) + " " + quoted(a.value()) +
                                " is not a number; compose stops at this row");
                    return;
                }
            }
        }
    }

    // What the composer makes of the same reading, once the check has passed; a failure is a
    // problem too.
    void compose(bool hasParGen, const std::vector<PdoRow>& receiveRows,
                 const std::vector<PdoRow>& transmitRows, ConfigImage* image) {
        try {
            const std::vector<PdoEntry> receive = entriesOf(receiveRows, m_receive, m_files.receivePdos);
            const std::vector<PdoEntry> transmit = entriesOf(transmitRows, m_transmit, m_files.transmitPdos);
            std::optional<ParGenNumbers> params;
            if (hasParGen)
                params = parGenNumbersFrom(m_parGen);
            if (image)
                image->composeFromEntries(receive, transmit, params, m_files);
            else if (std::optional<ComposeError> error = ConfigImage::capacityError(
                         receive.size() + transmit.size(), params.has_value(), m_files))
                throw *error; // the one failure composing has left once the entries are read
        } catch (const ComposeError& e) {
            m_check.problems.push_back(
                {{}, std::nullopt, {}, std::nullopt, std::string(e.what()) + "; compose stops there"});
        }
    }

    // The composer's entries from the rows the check read (every row of the document, since the
    // check passed): the same texts through the same conversion as reading the document again. A
    // row that does not convert leaves it to that reading, which throws the composer's message.
    static std::vector<PdoEntry> entriesOf(const std::vector<PdoRow>& rows, const pugi::xml_document& doc,
                                           const fs::path& file) {
        std::vector<PdoEntry> entries;
        entries.reserve(rows.size());
        for (const PdoRow& row : rows) {
            const std::optional<std::int32_t> cobId = parseIntText(row.cobId);
            const std::optional<std::int32_t> dimension = parseIntText(row.dimension);
            if (!cobId || !dimension)
                return pdoEntriesFrom(doc, file);
            entries.push_back({*cobId, *dimension});
        }
        return entries;
    }

    const ProjectFiles& m_files;
    pugi::xml_document m_parGen, m_receive, m_transmit;
    ProjectCheck m_check;
};

std::string joinLines(const std::vector<CheckItem>& items) {
    std::string text;
    for (const CheckItem& item : items)
        text += (text.empty() ? "" : "\n") + item.message;
    return text;
}

} // namespace

ProjectCheck checkProject(const ProjectFiles& files, ConfigImage* image) {
    return Checker(files).run(image);
}

CobIdSurroundings readCobIdSurroundings(const ProjectFiles& files, PdoTableKind editing) {
    CobIdSurroundings out;
    out.otherTable =
        readPdoTableForEditor(editing == PdoTableKind::Receive ? files.transmitPdos : files.receivePdos).rows;
    try {
        pugi::xml_document doc;
        if (xml::loadIfPresent(doc, files.parGen))
            out.nodeId = parseIntText(parGenValuesFrom(doc).nodeId);
    } catch (const std::exception&) {
        // A ParGen.xml that cannot be read gives no node ID; its own dialog and check report it.
    }
    return out;
}

ProjectRefused::ProjectRefused(std::vector<CheckItem> problems)
    : ComposeError(joinLines(problems)), m_problems(std::move(problems)) {}

} // namespace strovane::project
