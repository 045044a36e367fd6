/*
 * Reads a TOML pack description into a PackDescription, or gives a reason why it can't. Load
 * fetches the text and Parse does the rest: TOML syntax first, then the schema check, then the
 * fields section by section, and last the remaining path checks. The schema check has to come
 * before the reading, because later code relies on the kinds it has confirmed. Reading stops at
 * the first error, while the schema reports its problems together. OverlaysOf works on the
 * finished description and gives the source layers of one CDN version.
 */
#include "tools/pack/PackDescription.h"

#include <toml++/toml.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/io/SafePath.h"
#include "tools/pack/PackSchema.h"

namespace vorn::pack {
namespace {

// Returning false lets the bool helpers fail in one statement; Parse and Load call it for the text
// and then return nullopt. A null `error` just drops the reason.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// A missing key counts as success and leaves `out` alone, so a default such as {"config/"}
// survives. A list that is present replaces the default instead of adding to it, and an empty list
// therefore clears it.
bool Strings(const toml::node* node, std::vector<std::string>& out, const char* what, std::string* error) {
    if (!node) return true;
    const toml::array* arr = node->as_array();
    if (!arr) return Fail(error, std::string(what) + " must be a list of strings");
    out.clear();
    for (const auto& item : *arr) {
        const auto* s = item.as_string();
        if (!s) return Fail(error, std::string(what) + " must be a list of strings");
        out.push_back(s->get());
    }
    return true;
}

bool SafeAll(const std::vector<std::string>& paths, const char* what, std::string* error) {
    for (const auto& p : paths) {
        // Trailing slashes are dropped for the test only, so a folder may be written "ui/" as well
        // as "ui". The stored path keeps its slash.
        std::string trimmed = p;
        while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
        if (!engine::SafePath::IsSafeRelative(trimmed)) return Fail(error, std::string(what) + ": unsafe path " + p);
    }
    return true;
}

// Follows the same rule as JsonAssetReader::BundleFileName. The two must agree, or a bundle's
// described name would no longer equal the name its references produce.
std::string WithAb(std::string name) {
    if (name.size() < 3 || name.compare(name.size() - 3, 3, ".ab") != 0) name += ".ab";
    return name;
}

// The options a described bundle and a bundle group's members share.
bool ReadBundleOptions(const toml::table& t, BundleSpec& spec, const std::string& what, std::string* error) {
    if (!Strings(t["dependencies"].node(), spec.dependencies, (what + ".dependencies").c_str(), error)) return false;
    // Completed like the bundle names, so "ui" and "ui.ab" mean the same bundle.
    for (auto& dep : spec.dependencies) dep = WithAb(dep);
    // These fallbacks overwrite the initial values in BundleSpec, so a changed default has to be
    // changed in both places.
    spec.scene = t["scene"].value_or(false);
    spec.inPackage = t["package"].value_or(true);
    spec.base = t["base"].value_or(false);
    spec.compress = t["compress"].value_or(true);
    return true;
}

}  // namespace

std::optional<PackDescription> PackDescription::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, "cannot read " + path);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // An empty file is valid and gives a description with the default values and no bundles.
    return Parse(ss.str(), error, path);
}

std::vector<std::string> PackDescription::OverlaysOf(std::size_t index) const {
    std::vector<std::string> overlays;
    for (std::size_t i = 0; i <= index && i < cdnVersions.size(); ++i) {
        // A version that is not cumulative drops the layers before it, for itself and for the
        // versions after it. With overlays a, b, c, d where only c is not cumulative, index 1
        // gives a, b; index 2 gives c; index 3 gives c, d. An index past the end gives the layers
        // of the last version.
        if (!cdnVersions[i].cumulative) overlays.clear();
        if (!cdnVersions[i].overlay.empty()) overlays.push_back(cdnVersions[i].overlay);
    }
    return overlays;
}

std::optional<PackDescription> PackDescription::Parse(std::string_view text, std::string* error,
                                                       std::string_view source) {
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        Fail(error, std::string(source) + ":" + std::to_string(e.source().begin.line) + ": " +
                        std::string(e.description()));
        return std::nullopt;
    }
    // After this check a value_or fallback below stands for a missing key, since a key of the
    // wrong kind has already ended the parse.
    if (const auto problems = PackSchema::Check(root, source); !problems.empty()) {
        std::string text;
        // One problem per line, with no line break before the first.
        for (const auto& p : problems) text += (text.empty() ? "" : "\n") + p;
        Fail(error, text);
        return std::nullopt;
    }
    PackDescription d;
    const toml::node_view<toml::node> pkg = root["package"];
    // The fallback is the member's own initial value, so these defaults live in the header alone.
    d.platform = pkg["platform"].value_or(d.platform);
    d.packageVersion = pkg["version"].value_or(d.packageVersion);
    d.archiveName = pkg["archive"].value_or(d.archiveName);
    // TOML integers are signed. A negative seed wraps: -1 becomes 18446744073709551615.
    d.seed = static_cast<std::uint64_t>(pkg["seed"].value_or(std::int64_t{0}));
    d.resourcesFolder = pkg["resources"].value_or(std::string());
    if (!Strings(pkg["texts"].node(), d.packageTexts, "package.texts", error)) return std::nullopt;
    const toml::node_view<toml::node> scripts = root["scripts"];
    d.scriptsRoot = scripts["root"].value_or(std::string());
    if (!Strings(scripts["config"].node(), d.configPrefixes, "scripts.config", error)) return std::nullopt;
    const toml::node_view<toml::node> cdn = root["cdn"];
    if (!Strings(cdn["files"].node(), d.contentFiles, "cdn.files", error)) return std::nullopt;
    if (!Strings(cdn["check"].node(), d.checkLines, "cdn.check", error)) return std::nullopt;
    if (!Strings(cdn["root_files"].node(), d.rootFiles, "cdn.root_files", error)) return std::nullopt;
    // as_array gives null when the key is absent, which leaves the list empty. The other lists of
    // tables below work the same way.
    if (const toml::array* versions = cdn["version"].as_array()) {
        for (const auto& v : *versions) {
            const toml::table* t = v.as_table();
            if (!t) {
                Fail(error, "cdn.version entries must be tables");
                return std::nullopt;
            }
            CdnVersionSpec spec{(*t)["name"].value_or(std::string()), (*t)["overlay"].value_or(std::string()),
                                (*t)["cumulative"].value_or(true)};
            if (spec.name.empty() || !engine::SafePath::IsSafeRelative(spec.name)) {
                Fail(error, "cdn.version without a usable name");
                return std::nullopt;
            }
            d.cdnVersions.push_back(std::move(spec));
        }
    }
    std::set<std::string> names;
    if (const toml::array* bundles = root["bundle"].as_array()) {
        for (const auto& b : *bundles) {
            const toml::table* t = b.as_table();
            if (!t) {
                Fail(error, "bundle entries must be tables");
                return std::nullopt;
            }
            BundleSpec spec;
            spec.name = WithAb((*t)["name"].value_or(std::string()));
            // A missing name has already become ".ab" through WithAb, so a test for an empty
            // string would not catch it.
            if (!engine::SafePath::IsSafeRelative(spec.name) || spec.name == ".ab") {
                Fail(error, "bundle without a usable name");
                return std::nullopt;
            }
            // insert reports false for a name already in the set. Audio banks below use the same
            // set, so a bank called "ui.ab" collides with a bundle "ui".
            if (!names.insert(spec.name).second) {
                Fail(error, "bundle " + spec.name + " is described twice");
                return std::nullopt;
            }
            // The order matters: Strings fills the list that SafeAll then tests.
            if (!Strings((*t)["sources"].node(), spec.sources, "bundle.sources", error) ||
                !SafeAll(spec.sources, "bundle.sources", error) || !ReadBundleOptions(*t, spec, "bundle", error)) {
                return std::nullopt;
            }
            d.bundles.push_back(std::move(spec));
        }
    }
    if (const toml::array* groups = root["bundle_group"].as_array()) {
        for (const auto& g : *groups) {
            const toml::table* t = g.as_table();
            if (!t) {
                Fail(error, "bundle_group entries must be tables");
                return std::nullopt;
            }
            BundleGroupSpec group;
            BundleSpec& member = group.member;
            member.name = WithAb((*t)["name"].value_or(std::string()));
            group.folder = (*t)["folder"].value_or(std::string());
            const auto hole = member.name.find("{}");
            // In "lib/terrain/{}.ab" the hole is at 12, and the second search starts at 14, just
            // behind it. No hole would give every member the same name, and a second hole is
            // refused. A missing name ends here too, as ".ab" has no hole.
            if (hole == std::string::npos || member.name.find("{}", hole + 2) != std::string::npos) {
                Fail(error, "bundle_group " + member.name + ": the name needs one {} for the entry");
                return std::nullopt;
            }
            if (group.folder.empty()) {
                Fail(error, "bundle_group " + member.name + " without a folder");
                return std::nullopt;
            }
            if (!SafeAll({group.folder}, "bundle_group.folder", error) ||
                !ReadBundleOptions(*t, member, "bundle_group", error)) {
                return std::nullopt;
            }
            d.bundleGroups.push_back(std::move(group));
        }
    }
    if (const toml::array* banks = root["audio_bank"].as_array()) {
        for (const auto& b : *banks) {
            const toml::table& t = *b.as_table();  // the schema has checked the kinds
            // The values follow the member order of AudioBankSpec. The empty braces hold the place
            // of the parameters, which are read further down.
            AudioBankSpec bank{t["name"].value_or(std::string()), t["folder"].value_or(std::string()), {},
                               t["base"].value_or(false)};
            if (bank.name.empty() || bank.folder.empty()) {
                Fail(error, "audio_bank needs a name and a folder");
                return std::nullopt;
            }
            if (!names.insert(bank.name).second) {
                Fail(error, "audio_bank " + bank.name + " is described twice");
                return std::nullopt;
            }
            if (!Strings(t["parameters"].node(), bank.parameters, "audio_bank.parameters", error) ||
                !SafeAll({bank.name, bank.folder}, "audio_bank", error)) {
                return std::nullopt;
            }
            d.audioBanks.push_back(std::move(bank));
        }
    }
    if (!SafeAll(d.packageTexts, "package.texts", error) || !SafeAll(d.contentFiles, "cdn.files", error) ||
        !SafeAll(d.rootFiles, "cdn.root_files", error))
        return std::nullopt;
    // Empty means that no such folder is set, so it is skipped instead of tested as a path.
    for (const auto* folder : {&d.resourcesFolder, &d.scriptsRoot}) {
        if (!folder->empty() && !SafeAll({*folder}, "folder", error)) return std::nullopt;
    }
    // Both have defaults, so an empty value here was written explicitly in the file.
    if (d.platform.empty() || !engine::SafePath::IsSafeRelative(d.platform) || d.archiveName.empty() ||
        !engine::SafePath::IsSafeRelative(d.archiveName)) {
        Fail(error, "package.platform and package.archive must be plain names");
        return std::nullopt;
    }
    return d;
}

}  // namespace vorn::pack
