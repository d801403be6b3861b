#include "platform/services/prefs.h"

#include "platform/engine/log.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder entry itself has reached the disk.
void SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

// A killed writer can leave a half-written temp file; the last renamed file is the truth.
void RemoveStaleTemp(const fs::path& file) {
    fs::path tmp = WithSuffix(file, ".tmp");
    std::error_code ec;
    if (fs::exists(tmp, ec)) {
        LogInfo("prefs: removing unfinished write ", tmp.string());
        fs::remove(tmp, ec);
    }
}

} // namespace

bool Prefs::WriteFileAtomic(const fs::path& file, const std::string& text) {
    const fs::path tmp = WithSuffix(file, ".tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogWarning("could not write ", file.string(), ": ", ErrnoText(errno));
        return false;
    }
    bool ok = WriteAll(fd, text);
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        LogWarning("could not write ", file.string(), ": ", ErrnoText(err));
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

Prefs::Prefs(fs::path dir) : file_(dir / "prefs.json") {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        LogWarning("prefs: cannot create folder ", dir.string(), ": ", ec.message());
    }
    RemoveStaleTemp(file_);

    if (!fs::exists(file_, ec)) {
        LogInfo("prefs: no saved preferences at ", file_.string(), ", starting empty");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        LogWarning("prefs: cannot read ", file_.string(), ", starting empty");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();

    json doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        const fs::path aside = WithSuffix(file_, ".corrupt");
        fs::rename(file_, aside, ec);
        LogWarning("prefs: ", file_.string(), " is not a preference file; starting empty, kept it as ",
                   ec ? std::string("(rename failed: " + ec.message() + ")") : aside.string());
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        bool isInt = false;
        long long v = 0;
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            v = value.get<long long>();
            isInt = v >= INT_MIN && v <= INT_MAX;
        } else if (value.is_number_unsigned()) {
            isInt = value.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
            v = isInt ? static_cast<long long>(value.get<unsigned long long>()) : 0;
        }
        if (isInt) {
            values_[key] = static_cast<int>(v);
        } else {
            LogWarning("prefs: key \"", key, "\" does not hold a 32-bit integer (", value.dump(),
                       "); ignored but kept in the file");
            foreign_[key] = value.dump();
        }
    }
    LogInfo("prefs: loaded ", values_.size(), " keys from ", file_.string());
}

bool Prefs::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool Prefs::SetInt(const std::string& key, int value) {
    values_[key] = value;
    foreign_.erase(key);
    return Write();
}

bool Prefs::DeleteKey(const std::string& key) {
    values_.erase(key);
    foreign_.erase(key);
    return Write();
}

bool Prefs::Write() {
    if (file_.empty()) {
        return true;
    }
    json doc = json::object();
    for (const auto& [key, text] : foreign_) {
        doc[key] = json::parse(text, nullptr, false);
    }
    for (const auto& [key, value] : values_) {
        doc[key] = value;
    }
    if (!WriteFileAtomic(file_, doc.dump(2) + "\n")) {
        LogWarning("prefs: change kept in memory only");
        return false;
    }
    return true;
}

} // namespace engine
