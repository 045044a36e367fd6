/*
 * Runs one update scenario end to end: SetUp makes the work directory, Prepare starts the
 * devserver and packs demo content for its port, and RunShell or LaunchShell starts vorn-shell on
 * it. Afterwards the observers rebuild what happened from three sources: the shell's captured
 * output, the server's JSON-lines state files, and the file lists in the package, the CDN tree and
 * the out directory. Prepare has to come before the rest, since it sets server_, newVersion_ and
 * the settings file. CRCs stay text throughout, so lists and files compare as strings.
 */
#include "integration/StartupRoad.h"
#include "support/ResultAssert.h"

#include <zlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "engine/io/ZipArchive.h"

#if !defined(VORN_SHELL) || !defined(VORN_PACK) || !defined(VORN_SOURCE_DIR)
#error "the road runs the built vorn-shell and vorn-pack"
#endif

namespace vorn::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A run that does not end by itself within this is killed; the road takes a few seconds.
constexpr auto kRunLimit = 120s;

// The temporary stream is flushed and closed at the end of its statement, so a program started
// afterwards reads the complete file. Existing content is replaced.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Without a line break find gives npos and the whole text is taken. Trim also drops the carriage
// return of a CRLF file: "1.0.001\r\nabc" gives "1.0.001".
std::string FirstLine(const std::string& text) { return Trim(text.substr(0, text.find('\n'))); }

// The boot step log block that vorn-shell prints at exit: "  entry===seconds" lines; an entry holding a
// line break (the version text) continues on the next unindented line.
std::vector<std::string> ParseSteps(const std::string& output) {
    std::vector<std::string> steps;
    const std::string header = "vorn-shell: boot step log:\n";
    const auto at = output.find(header);
    if (at == std::string::npos) return steps;
    std::istringstream in(output.substr(at + header.size()));
    for (std::string line; std::getline(in, line);) {
        // A continuation line counts only if it holds the "===" that closes its entry; the first
        // line that fits neither form ends the block, so later output is not mistaken for steps.
        // For example "  2,a" followed by "b===0.1" becomes the single step "2,a\nb".
        if (line.rfind("  ", 0) == 0) steps.push_back(line.substr(2));
        else if (!steps.empty() && line.find("===") != std::string::npos) steps.back() += "\n" + line;
        else break;
    }
    // Cutting at the last "===" keeps any earlier one that belongs to the entry's own text.
    for (auto& step : steps) step = Trim(step.substr(0, step.rfind("===")));
    return steps;
}

// "/cdnconfig_123/1.0.001/lib/a.ab?x" -> "1.0.001/lib/a.ab": the cache-breaking piece and query removed.
std::string PlainPath(std::string path) {
    path = path.substr(0, path.find('?'));
    std::string out;
    std::istringstream in(path);
    for (std::string segment; std::getline(in, segment, '/');) {
        // Empty segments come from the leading slash or a doubled one; skipping them makes the
        // result relative, which the prefix test in Fetches relies on.
        if (segment.empty() || segment.rfind("cdnconfig_", 0) == 0) continue;
        out += (out.empty() ? "" : "/") + segment;
    }
    return out;
}

bool IsListFile(const std::string& name) {
    return name == "filelist.txt" || name == "basefilelist.txt" || name == "basefilelist_little.txt";
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives the CRC in the form the tests compare directly with file list entries, so the digits' case
// and the zero padding matter.
std::string FileCrc(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    uLong crc = crc32(0L, Z_NULL, 0);
    char buf[1 << 16];
    // The last, short read sets the stream's fail state but still delivers bytes, hence the gcount
    // test. A file of 70000 bytes is hashed as 65536 and then 4464 bytes; the next read yields 0
    // and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buf), static_cast<uInt>(in.gcount()));
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc & 0xffffffffUL));
    return text;
}

// Lines without a tab are skipped, and a name listed twice keeps its last CRC.
FileList ParseFileList(std::string_view text) {
    FileList list;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const auto tab2 = line.find('\t', tab + 1);
        // In "a.ab\t0012abcd\t345" the tabs are at 4 and 13, so 13 - 4 - 1 = 8 characters are the
        // CRC. Without a second tab the rest of the line is taken, and Trim removes a trailing
        // carriage return.
        list[line.substr(0, tab)] = Trim(line.substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1));
    }
    return list;
}

// The contains check has to come first, because operator[] on a const json object must not be used
// with an absent key. If a name occurs more than once, the first field wins.
std::string FormField(const nlohmann::json& form, std::string_view name) {
    if (!form.contains("fields")) return "";
    for (const auto& f : form["fields"])
        if (f.value("name", "") == name) return f.value("value", "");
    return "";
}

bool ShellRun::Has(std::string_view text) const { return output.find(text) != std::string::npos; }

int ShellRun::Count(std::string_view text) const {
    int n = 0;
    // Continues behind each match, so overlapping occurrences count once. The text must not be
    // empty, or the search would not advance.
    for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++n;
    return n;
}

// The result is the position in the log, not the number an entry's text begins with:
// "9,LoadScene:" may well be found at another index than 9.
int ShellRun::Step(std::string_view prefix) const {
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- the scenario

void StartupRoad::SetUp() {
    // mkdtemp replaces the X's in place, so it needs a writable string. If it fails, work_ stays
    // empty, and TearDown uses that to remove nothing.
    std::string pattern = (fs::temp_directory_path() / "vorn-road-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
    data_ = work_ / "data";
    packed_ = work_ / "packed";
    settingsFile_ = work_ / "settings.toml";
}

void StartupRoad::TearDown() {
    if (HasFailure()) {
        // The runs' own words are the quickest way to see where the road broke.
        for (const auto& out : runOutputs_) {
            std::cout << "---- " << out.filename().string() << "\n" << ReadText(out) << "\n";
        }
    }
    // Let go of the server before deleting the tree it serves and the logs printed above. The
    // error_code overload keeps a failed removal from throwing out of the teardown.
    server_.reset();
    std::error_code ec;
    if (!work_.empty() && !std::getenv("VORN_ROAD_KEEP")) fs::remove_all(work_, ec);
}

// The server starts first because its port is written into both the generated content and the
// settings; its root is filled only by the vorn-pack step below. A failed ASSERT leaves just this
// method, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void StartupRoad::Prepare(nlohmann::json rules) {
    DevServerConfig config;
    config.root = packed_ / "cdn";
    config.rules = std::move(rules);
    config.extraArgs = {"--game-echo"};
    server_ = std::make_unique<DevServerProcess>(config);
    ASSERT_TRUE(server_->running()) << server_->startError();
    const std::string port = std::to_string(server_->httpsPort());

    // Small content: a dozen terrain tiles, half of them changed by the new version.
    const fs::path source = work_ / "source";
    const fs::path generator = fs::path(VORN_SOURCE_DIR) / "scripts" / "demo-content";
    ASSERT_EQ(RunProgram({generator.string(), source.string(), "--port", port, "--tiles", "12", "--changed", "6"},
                         work_ / "demo-content.log", kRunLimit),
              0)
        << ReadText(work_ / "demo-content.log");
    ASSERT_EQ(RunProgram({VORN_PACK, "build", source.string(), "--out", packed_.string()}, work_ / "pack.log",
                         kRunLimit),
              0)
        << ReadText(work_ / "pack.log");
    newVersion_ = FirstLine(ReadText(packed_ / "cdn" / "version.txt"));
    // The version names the directory below cdn/ that Fetches and the list readers look in, so an
    // empty one would make their results meaningless.
    ASSERT_FALSE(newVersion_.empty());
    {
        auto packageOpened = engine::ZipArchive::Open((packed_ / "package.apk").string());
        ASSERT_OK(packageOpened);
        auto package = packageOpened.value_or(nullptr);
        const auto version = package->Read("assets/version.txt");
        ASSERT_TRUE(version);
        packVersion_ = FirstLine(std::string(version->begin(), version->end()));
        // The package's file may hold "version=1.0.000" instead of the bare number; 8 is the
        // length of "version=".
        if (packVersion_.rfind("version=", 0) == 0) packVersion_ = packVersion_.substr(8);
    }

    // What scripts/demo gives vorn-shell, plus the game server's address.
    std::string resolve;
    // Each entry has the form "host:port:address", so the test host names reach loopback without
    // DNS.
    for (const char* host : {"cdn", "cdn-bak", "apm", "sdk", "data", "platform"})
        resolve += std::string(resolve.empty() ? "" : ", ") + "\"" + host + ".vorn.test:" + port + ":127.0.0.1\"";
    const std::string sdk = "https://sdk.vorn.test:" + port;
    // NginxRoad edits this text afterwards: it searches for "resolve = [" to put its own entries
    // first and appends a [boot] table. Keep that spelling and add no [boot] table here, since
    // TOML forbids defining a table twice.
    WriteText(settingsFile_, "[net.http]\nca_file = \"" + server_->caFile() + "\"\nresolve = [" + resolve +
                                 "]\n[telemetry]\napm_base_url = \"https://apm.vorn.test:" + port +
                                 "\"\n[game_net]\nconnect_to = [\"game.vorn.test:443:127.0.0.1:" + port + "\"]\n" +
                                 "[sdk]\nzeph_api_host = \"" + sdk + "\"\nzeph_sdk_host = \"" + sdk + "\"\nzeph_marketing_host = \"" + sdk +
                                 "\"\nyd_push_url = \"https://data.vorn.test:" + port + "/datacf/api/push/\"\n" +
                                 "[platform_sdk]\nendpoint = \"platform.vorn.test:" + port + "\"\nreport_host = \"data.vorn.test:" +
                                 port + "\"\n" +
                                 "[minigame]\nplatform_url = \"https://platform.vorn.test:" + port + "\"\n");
}

// Only the start of the command line; LaunchShell appends the shell's own arguments. An empty
// VORN_ROAD_WASM counts as unset.
std::vector<std::string> StartupRoad::ShellCommand() {
    // The wasm road: the same runs with vorn-shell as the WebAssembly module inside node on the JavaScript host.
    if (const char* module = std::getenv("VORN_ROAD_WASM"); module && *module)
        return {"/usr/bin/env", "node", "--no-experimental-fetch", (fs::path(VORN_SOURCE_DIR) / "hosts" / "web" / "run.js").string(),
                module, "--"};
    return {VORN_SHELL};
}

// The output path is recorded before the start, so TearDown prints it even for a run that failed
// to launch. Every run gets the same data_, so a second run finds what the first one left there.
std::unique_ptr<ChildProcess> StartupRoad::LaunchShell(long long frames, const fs::path& output) {
    runOutputs_.push_back(output);
    const fs::path package = package_.empty() ? packed_ / "package.apk" : package_;
    std::vector<std::string> args = ShellCommand();
    args.insert(args.end(), {"--package", package.string(), "--data", data_.string(), "--settings",
                             settingsFile_.string(), "--virtual-time", "--frames", std::to_string(frames)});
    args.insert(args.end(), shellArgs_.begin(), shellArgs_.end());
    return std::make_unique<ChildProcess>(args, output);
}

ShellRun StartupRoad::RunShell(long long frames) {
    // Numbered from the runs recorded so far, those of LaunchShell included: the first is
    // shell-1.log. The name must be formed before LaunchShell adds its entry.
    const fs::path output = work_ / ("shell-" + std::to_string(runOutputs_.size() + 1) + ".log");
    auto child = LaunchShell(frames, output);
    int code = -1;
    if (child && child->started()) {
        // A run that never started or had to be killed keeps the code -1, and its output is still
        // read for the failure message.
        if (child->Wait(kRunLimit)) code = child->exitCode();
        else child->Kill(SIGKILL);
    }
    return ReadRun(output, code);
}

ShellRun StartupRoad::ReadRun(const fs::path& output, int exitCode) {
    ShellRun run;
    run.exitCode = exitCode;
    run.output = ReadText(output);
    run.steps = ParseSteps(run.output);
    return run;
}

// ---------------------------------------------------------------- observations

std::vector<nlohmann::json> StartupRoad::StateLines(const std::string& file) const {
    std::vector<nlohmann::json> lines;
    if (!server_) return lines;
    std::ifstream in(server_->stateDir() / file);
    for (std::string line; std::getline(in, line);) {
        // Parsing without exceptions lets an incomplete or malformed line be dropped. A `from`
        // index therefore counts parsed lines, just as RequestCount does, not lines of the file.
        auto doc = nlohmann::json::parse(line, nullptr, false);
        if (!doc.is_discarded()) lines.push_back(std::move(doc));
    }
    return lines;
}

std::vector<Fetch> StartupRoad::Fetches(std::size_t from) const {
    std::vector<Fetch> fetches;
    const auto requests = StateLines("requests.jsonl");
    // The trailing slash keeps version "1.0.1" from also matching paths below "1.0.10/".
    const std::string root = newVersion_ + "/";
    for (std::size_t i = from; i < requests.size(); ++i) {
        const auto& r = requests[i];
        if (r.value("method", "") != "GET") continue;
        const std::string path = PlainPath(r.value("path", ""));
        if (path.rfind(root, 0) != 0) continue;
        const std::string name = path.substr(root.size());
        if (IsListFile(name)) continue;
        fetches.push_back({r.value("host", ""), name, r.value("status", 0), r.value("fault", "")});
    }
    return fetches;
}

// Faulted or refused answers are left out, and a name never delivered is absent rather than 0, so
// tests can compare whole maps. An empty host accepts all hosts.
std::map<std::string, int> StartupRoad::Delivered(std::size_t from, std::string_view host) const {
    std::map<std::string, int> names;
    for (const auto& f : Fetches(from))
        if (f.status == 200 && f.fault.empty() && (host.empty() || f.host == host)) ++names[f.name];
    return names;
}

std::vector<nlohmann::json> StartupRoad::FormsWithCode(int code, std::size_t atLeast) const {
    // The last posts of a run may be logged a moment after vorn-shell has ended.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::vector<nlohmann::json> forms;
    // Each round rereads the file from the start, hence the clear. With atLeast 0 the first look
    // returns at once; otherwise, after five seconds, whatever was found is returned, possibly
    // fewer, and the caller has to check the count.
    while (true) {
        forms.clear();
        for (auto& f : StateLines("forms.jsonl"))
            if (FormField(f, "code") == std::to_string(code)) forms.push_back(std::move(f));
        if (forms.size() >= atLeast || std::chrono::steady_clock::now() >= deadline) return forms;
        std::this_thread::sleep_for(20ms);
    }
}

FileList StartupRoad::ServerList() const {
    return ParseFileList(ReadText(packed_ / "cdn" / newVersion_ / "basefilelist_little.txt"));
}

// Reads the packed package even when package_ points the shell at another one. An unreadable
// package or list gives an empty list, which makes every server file look changed.
FileList StartupRoad::PackageList() const {
    const auto package = engine::ZipArchive::Open((packed_ / "package.apk").string()).value_or(nullptr);
    if (!package) return {};
    const auto text = package->Read("assets/filelist.txt");
    return text ? ParseFileList(std::string(text->begin(), text->end())) : FileList{};
}

// With a=1, b=2 in the package and a=1, b=3, c=4 on the server, the result is b and c. Names found
// only in the package are not reported.
std::set<std::string> StartupRoad::ChangedFiles() const {
    const FileList package = PackageList();
    std::set<std::string> changed;
    for (const auto& [name, crc] : ServerList()) {
        const auto it = package.find(name);
        if (it == package.end() || it->second != crc) changed.insert(name);
    }
    return changed;
}

// Leaving out the base list's names keeps this set disjoint from ChangedFiles, so the union of
// both is what a complete update downloads.
std::set<std::string> StartupRoad::BackgroundFiles() const {
    const FileList package = PackageList();
    const FileList base = ServerList();
    std::set<std::string> names;
    for (const auto& [name, crc] : ParseFileList(ReadText(packed_ / "cdn" / newVersion_ / "filelist.txt"))) {
        const auto inPackage = package.find(name);
        if (!base.contains(name) && (inPackage == package.end() || inPackage->second != crc)) names.insert(name);
    }
    return names;
}

// Unlike Fetches, this counts requests of any method, host, status and version directory, so
// retries and refused tries add up too.
int StartupRoad::ListFetches(std::size_t from) const {
    const auto requests = StateLines("requests.jsonl");
    int lists = 0;
    for (std::size_t i = from; i < requests.size(); ++i) {
        const std::string path = PlainPath(requests[i].value("path", ""));
        lists += IsListFile(fs::path(path).filename().string()) ? 1 : 0;
    }
    return lists;
}

// Empty as long as the shell has written no list, so look a name up with count before calling at.
FileList StartupRoad::OutList() const { return ParseFileList(ReadText(OutDir() / "filelist.txt")); }

}  // namespace vorn::test
