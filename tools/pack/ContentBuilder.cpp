/*
 * Turns a source tree and a pack description into finished content files, handed one at a time to
 * a sink. Build makes the described bundles first, then the script bundles, the manifest, the
 * plain files and the audio banks; the manifest has to wait until the bundles and their
 * dependencies are known. The other Build overload collects the same files in a vector. BuildStore
 * stands apart and makes the package's built-in bundle. The description is held by reference, so
 * it must outlive the builder.
 */
#include "tools/pack/ContentBuilder.h"

#include <algorithm>
#include <set>

#include "engine/core/Settings.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/Resources.h"
#include "hosts/fmod/bank/AudioBank.h"
#include "shell/common/content/ContentMask.h"
#include "shell/common/content/VersionText.h"
#include "tools/pack/AssetImporter.h"

namespace vorn::pack {
namespace {

// Returns false so that a caller can report and leave in one statement. A null error is allowed
// and drops the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// The size test comes first because the subtraction would wrap around for a string shorter than
// the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Callers cut this many characters off a path to get the part below the folder, so "scripts" and
// "scripts/" must both give "scripts/". An empty folder stays empty and cuts nothing.
std::string Prefix(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

}  // namespace

// The cast keeps the low 32 bits, so a setting of -1 becomes 4294967295.
MaskConstants MaskConstants::FromSettings() {
    const auto& s = engine::Settings::Current();
    return {static_cast<std::uint32_t>(s.GetInt("content.mask_multiplier")),
            static_cast<std::uint32_t>(s.GetInt("content.mask_increment"))};
}

// "ui/login.lua" becomes "ui.login". Dots already in the path stay, so "ui.login.lua" gives the
// same name.
std::string ContentBuilder::ModuleName(const std::string& pathBelowRoot) {
    std::string name = EndsWith(pathBelowRoot, ".lua") ? pathBelowRoot.substr(0, pathBelowRoot.size() - 4) : pathBelowRoot;
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}

// Collects all sources into a sorted set before importing, so a file reached through two sources
// is added once and the source order does not affect the entry order. A source without files is an
// error. On success, dependencies is replaced with the sorted union of the described bundles and
// those the importer came across.
std::optional<std::vector<std::uint8_t>> ContentBuilder::BuildBundle(const SourceTree& tree, const BundleSpec& spec,
                                                                     std::vector<std::string>& dependencies,
                                                                     std::string* error) const {
    engine::AssetBundleWriter writer(spec.name);
    writer.salt(engine::AssetBundleWriter::SaltFor(spec.name, d_.seed));
    writer.sceneBundle(spec.scene);
    AssetImporter importer(tree, spec.name);
    std::set<std::string> files;
    for (const auto& source : spec.sources) {
        auto found = tree.Collect(source);
        if (found.empty()) {
            Fail(error, spec.name + ": no source files at " + source);
            return std::nullopt;
        }
        files.insert(found.begin(), found.end());
    }
    for (const auto& file : files) {
        if (AssetImporter::IsSidecar(file)) continue;
        std::vector<ImportedAsset> assets;
        if (!importer.Import(file, assets, error)) return std::nullopt;
        for (const auto& a : assets) {
            if (const engine::Status added = writer.Add(a.name, a.type, a.payload, spec.compress); !added) {
                Fail(error, spec.name + ": " + file + ": " + added.error());
                return std::nullopt;
            }
        }
    }
    std::set<std::string> deps(spec.dependencies.begin(), spec.dependencies.end());
    deps.insert(importer.dependencies().begin(), importer.dependencies().end());
    // Files of this bundle may refer to each other by bundle name, and a bundle must not depend on
    // itself.
    deps.erase(spec.name);
    dependencies.assign(deps.begin(), deps.end());
    return writer.Build();
}

// Sorts each script into the main or the config bundle, then masks and emits both, even if one got
// no scripts; FileCount counts on two files here. Without a scripts root nothing is made.
bool ContentBuilder::BuildScripts(const SourceTree& tree, const FileSink& sink, std::string* error) const {
    if (d_.scriptsRoot.empty()) return true;
    const std::string root = Prefix(d_.scriptsRoot);
    engine::AssetBundleWriter main(kLuaMain), config(kLuaConfig);
    main.salt(engine::AssetBundleWriter::SaltFor(kLuaMain, d_.seed));
    config.salt(engine::AssetBundleWriter::SaltFor(kLuaConfig, d_.seed));
    std::set<std::string> seen;
    for (const auto& file : tree.Collect(d_.scriptsRoot)) {
        if (!EndsWith(file, ".lua")) continue;
        const std::string below = file.substr(root.size());
        const std::string module = ModuleName(below);
        // Different paths can give one module name, such as "a/b.lua" and "a.b.lua", and require
        // could not tell them apart.
        if (!seen.insert(module).second) return Fail(error, "two scripts named " + module);
        // Plain text prefixes of the path below the root: "config" also takes "configs/x.lua",
        // while "config/" does not.
        const bool isConfig = std::any_of(d_.configPrefixes.begin(), d_.configPrefixes.end(),
                                          [&](const std::string& p) { return below.compare(0, p.size(), p) == 0; });
        auto bytes = tree.Read(file, error);
        if (!bytes) return false;
        engine::AssetValue v;
        v.Set("bytes", std::move(*bytes));
        if (const engine::Status added = (isConfig ? config : main).Add(module, engine::AssetType::TextAsset, v, true);
            !added) {
            return Fail(error, file + ": " + added.error());
        }
    }
    for (auto* w : {&main, &config}) {
        auto bytes = w->Build();
        // Masked in place; the salt at the front stays readable and seeds the unmasking.
        ContentMask::Mask(bytes, mask_.multiplier, mask_.increment);
        if (!sink({w->bundleName(), std::move(bytes), true, false, true}, error)) return false;
    }
    return true;
}

// Expands each group into one bundle per child of its folder, copying the member's settings and
// replacing the first "{}" in its name. With "ui/{}.ab", the file "login.prefab" gives
// "ui/login.ab" and the folder "v1.2" gives "ui/v1.2.ab". Children "login.png" and "login.prefab"
// would give the same name, which Build refuses.
std::vector<BundleSpec> ContentBuilder::Bundles(const SourceTree& tree) const {
    std::vector<BundleSpec> specs = d_.bundles;
    for (const auto& group : d_.bundleGroups) {
        const auto hole = group.member.name.find("{}");
        for (const auto& child : tree.Children(group.folder)) {
            // A file names its bundle without its last extension, a folder by its whole name.
            const bool isFolder = !tree.Has(group.folder + "/" + child);
            const auto dot = child.rfind('.');
            const std::string entry = (isFolder || dot == std::string::npos || dot == 0) ? child : child.substr(0, dot);
            BundleSpec spec = group.member;
            spec.name.replace(hole, 2, entry);
            spec.sources = {group.folder + "/" + child};
            specs.push_back(std::move(spec));
        }
    }
    return specs;
}

// Must stay in step with Build: 10 bundles, a scripts root, 3 content files and 2 banks make 10 +
// 2 + 1 + 3 + 2 = 18, the 1 being the manifest.
std::size_t ContentBuilder::FileCount(const SourceTree& tree) const {
    return Bundles(tree).size() + (d_.scriptsRoot.empty() ? 0 : 2) + 1 + d_.contentFiles.size() + d_.audioBanks.size();
}

// Group members are not looked at, since they come from children already found in the tree.
ContentBuilder::Missing ContentBuilder::MissingSource(const SourceTree& tree) const {
    for (const auto& spec : d_.bundles) {
        for (const auto& source : spec.sources) {
            if (tree.Collect(source).empty()) return {spec.name, source};
        }
    }
    for (const auto& file : d_.contentFiles) {
        if (!tree.Has(file)) return {"cdn.files", file};
    }
    for (const auto& bank : d_.audioBanks) {
        if (tree.Collect(bank.folder).empty()) return {bank.name, bank.folder};
    }
    return {};
}

bool ContentBuilder::Build(const SourceTree& tree, const FileSink& sink, std::string* error) const {
    std::set<std::string> names;
    // Names are checked as files come, so a clash stops the build before the second file is handed on.
    auto take = [&](BuiltFile&& f, std::string* why) {
        // The name is copied into the set before f is moved on to the sink.
        if (!names.insert(f.name).second) return Fail(why, "two content files named " + f.name);
        return sink(std::move(f), why);
    };
    engine::AssetBundleManifest manifest;
    for (const auto& spec : Bundles(tree)) {
        if (spec.name == kLuaMain || spec.name == kLuaConfig) {
            return Fail(error, spec.name + " is made from the scripts, not described as a bundle");
        }
        std::vector<std::string> deps;
        auto bytes = BuildBundle(tree, spec, deps, error);
        if (!bytes) return false;
        manifest.AddBundle(spec.name, deps);
        if (!take({spec.name, std::move(*bytes), true, spec.inPackage, spec.base}, error)) return false;
    }
    // take is copied into a FileSink here, but it captures by reference, so script bundles are
    // checked against the same set of names.
    if (!BuildScripts(tree, take, error)) return false;
    if (!d_.scriptsRoot.empty()) {
        manifest.AddBundle(kLuaMain);
        manifest.AddBundle(kLuaConfig);
    }
    // Every dependency must be a bundle of this content.
    for (const auto& name : manifest.GetAllAssetBundles()) {
        for (const auto& dep : manifest.GetDirectDependencies(name)) {
            if (!manifest.HasBundle(dep)) return Fail(error, name + " depends on " + dep + ", which is not described");
        }
    }
    engine::AssetBundleWriter m(d_.platform);
    m.salt(engine::AssetBundleWriter::SaltFor(d_.platform, d_.seed));
    if (const engine::Status added =
            m.Add(engine::AssetBundleManifest::kAssetName, engine::AssetType::AssetBundleManifest, manifest.Encode());
        !added) {
        return Fail(error, d_.platform + ": " + added.error());
    }
    if (!take({d_.platform, m.Build(), true, true, true}, error)) return false;
    for (const auto& file : d_.contentFiles) {
        auto bytes = tree.Read(file, error);
        if (!bytes || !take({file, std::move(*bytes), false, false, true}, error)) return false;
    }
    for (const auto& bank : d_.audioBanks) {
        auto bytes = BuildAudioBank(tree, bank, error);
        if (!bytes || !take({bank.name, std::move(*bytes), false, false, bank.base}, error)) return false;
    }
    return true;
}

// Each file becomes one event named by its path below the folder: "ui/click.wav" gives
// "event:/ui/click". A dot inside a folder name is left alone, because the extension is cut only
// when no slash follows the dot.
std::optional<std::vector<std::uint8_t>> ContentBuilder::BuildAudioBank(const SourceTree& tree,
                                                                        const AudioBankSpec& spec,
                                                                        std::string* error) const {
    audio::AudioBank bank;
    const std::string root = Prefix(spec.folder);
    for (const auto& file : tree.Collect(spec.folder)) {
        auto bytes = tree.Read(file, error);
        if (!bytes) return std::nullopt;
        std::string below = file.substr(root.size());
        if (const auto dot = below.rfind('.'); dot != std::string::npos && below.find('/', dot) == std::string::npos)
            below.erase(dot);
        engine::Result<audio::BankEvent> event = audio::DecodeSound(*bytes, file, "event:/" + below);
        if (!event) {
            Fail(error, spec.name + ": " + event.error());
            return std::nullopt;
        }
        // Every event of the bank gets the same parameters, starting at 0.
        for (const auto& name : spec.parameters) event->parameters.push_back({name, 0.0f});
        bank.events.push_back(std::move(event).value());
    }
    return audio::EncodeBank(bank);
}

// Holds all files in memory at once, unlike the sink form. A failed build returns nothing, even if
// some files were finished.
std::optional<std::vector<BuiltFile>> ContentBuilder::Build(const SourceTree& tree, std::string* error) const {
    std::vector<BuiltFile> out;
    auto keep = [&](BuiltFile&& f, std::string*) {
        out.push_back(std::move(f));
        return true;
    };
    if (!Build(tree, keep, error)) return std::nullopt;
    std::sort(out.begin(), out.end(), [](const BuiltFile& a, const BuiltFile& b) { return a.name < b.name; });
    return out;
}

// Always holds the "packVersion" text; the resource files are added only when a resources folder
// is described.
std::optional<std::vector<std::uint8_t>> ContentBuilder::BuildStore(const SourceTree& tree, std::string* error) const {
    engine::AssetBundleWriter w(engine::Resources::kStoreBundleName);
    w.salt(engine::AssetBundleWriter::SaltFor(engine::Resources::kStoreBundleName, d_.seed));
    engine::AssetValue version;
    const std::string text = VersionText::PackageText(d_.packageVersion);
    version.Set("bytes", engine::AssetValue::Bytes(text.begin(), text.end()));
    if (const engine::Status added = w.Add("packVersion", engine::AssetType::TextAsset, version); !added) {
        Fail(error, "built-in store: " + added.error());
        return std::nullopt;
    }
    if (!d_.resourcesFolder.empty()) {
        const std::string root = Prefix(d_.resourcesFolder);
        AssetImporter importer(tree, engine::Resources::kStoreBundleName);
        for (const auto& file : tree.Collect(d_.resourcesFolder)) {
            if (AssetImporter::IsSidecar(file)) continue;
            // Stored by path below the store folder without extension, as Resources.Load asks for them.
            const std::string below = file.substr(root.size());
            const auto slash = below.rfind('/');
            // The folder part keeps its slash and goes in front of the entry names: "ui/icon.png"
            // passes "ui/", giving "ui/icon". A file directly in the store folder gets no prefix.
            const std::string dir = slash == std::string::npos ? std::string() : below.substr(0, slash + 1);
            std::vector<ImportedAsset> assets;
            if (!importer.Import(file, assets, error, dir)) return std::nullopt;
            for (const auto& a : assets) {
                if (const engine::Status added = w.Add(a.name, a.type, a.payload, true); !added) {
                    Fail(error, "built-in store: " + file + ": " + added.error());
                    return std::nullopt;
                }
            }
        }
    }
    return w.Build();
}

}  // namespace vorn::pack
