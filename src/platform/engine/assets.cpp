/*
 * Turns an asset name into bytes: the name is checked, joined to a root and handed to one
 * replaceable source function, and the outcome comes back as a status with an error text. The root
 * is the current engine's data directory, or a default when no engine exists. Source, default root
 * and read count are shared by the whole process, so swapping the source affects every engine.
 */
#include "platform/engine/assets.h"

#include <fstream>
#include <sstream>

#include "platform/engine/engine.h"

namespace engine {

namespace {

// A function-local static is built on first call, so code running in another file's static
// initialiser can already use it.
std::filesystem::path& DefaultRoot() {
    static std::filesystem::path root = "data";
    return root;
}

AssetSource& Source() {
    static AssetSource source = ReadPlainFile;
    return source;
}

long long reads = 0;

} // namespace

bool IsValidAssetPath(const std::string& name) {
    // Two dots in a row are refused anywhere, so "a..b.json" fails as well as "../b.json".
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find("..") != std::string::npos) {
        return false;
    }
    for (char ch : name) {
        if (ch == '\0' || ch == '\\' || ch == ':') {
            return false;
        }
    }
    return true;
}

AssetRead ReadPlainFile(const std::string& path) {
    AssetRead r;
    r.where = path;
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    // A failed status query also counts as Missing.
    if (ec || !std::filesystem::exists(st)) {
        r.status = AssetStatus::Missing;
        r.error = "not found";
        return r;
    }
    if (!std::filesystem::is_regular_file(st)) {
        r.status = AssetStatus::Unreadable;
        r.error = "not a regular file";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.status = AssetStatus::Unreadable;
        r.error = "cannot be opened";
        return r;
    }
    std::ostringstream s;
    // An empty file inserts no characters, which sets failbit on `s` only, so it still ends as Ok
    // with empty bytes.
    s << in.rdbuf();
    if (in.bad()) {
        r.status = AssetStatus::Unreadable;
        r.error = "read failed";
        return r;
    }
    r.bytes = s.str();
    r.status = AssetStatus::Ok;
    return r;
}

std::filesystem::path AssetRoot() {
    if (Engine* e = Engine::Current()) {
        return e->options().dataDir;
    }
    return DefaultRoot();
}

void SetDefaultAssetRoot(std::filesystem::path root) { DefaultRoot() = std::move(root); }

AssetRead ReadAssetAt(const std::filesystem::path& root, const std::string& name) {
    if (!IsValidAssetPath(name)) {
        AssetRead r;
        r.status = AssetStatus::BadName;
        r.where = name;
        r.error = "not a valid asset name";
        return r;
    }
    // Refused names are not counted; reads that fail in the source are.
    ++reads;
    // An empty root is the source's own top (a phone package's assets).
    const std::string path = root.empty() ? name : (root / name).string();
    AssetRead r = Source()(path);
    r.where = path;
    return r;
}

AssetRead ReadAsset(const std::string& name) { return ReadAssetAt(AssetRoot(), name); }

AssetSource SetAssetSource(AssetSource source) {
    AssetSource old = std::move(Source());
    // An empty function puts plain files back, so Source() can be called at any time.
    Source() = source ? std::move(source) : AssetSource(ReadPlainFile);
    return old;
}

long long AssetReadCount() { return reads; }

} // namespace engine
