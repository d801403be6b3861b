/*
 * Keeps integer settings in memory and mirrors them to one JSON file, which is rewritten whole on
 * each change. Loading first clears a leftover temp file, then reads with a size limit and sorts
 * the entries: numbers that fit an int go to values_, the rest to foreign_ as JSON text. Write
 * merges both maps back into one document and hands it to WriteFileAtomic. A file that cannot be
 * used is moved aside by SetAside before the store goes on empty. A store without a path skips the
 * disk.
 */
#include "platform/services/prefs.h"

#include "platform/engine/json_fields.h"
#include "platform/engine/log.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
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

// write() may take fewer bytes than asked, so the loop moves on by what was accepted and retries
// after a signal. On false, errno still holds the cause, and the caller must read it before making
// another call.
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
    // A bare file name has an empty parent path, which here means the current folder.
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

// The checks use fstat on the open descriptor, so they describe the same file that is then read,
// even if the path is replaced meanwhile. `out` is untouched until they pass, but may hold partial
// content when a later read fails.
bool ReadSmallRegularFile(const fs::path& file, size_t maxBytes, std::string& out, std::string& why) {
    // Never blocks on a FIFO and never follows a link into a device: only a plain file of bounded size.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        // With O_NOFOLLOW, open fails with ELOOP when the last path component is a link.
        why = errno == ELOOP ? "is a symbolic link" : "cannot be opened: " + ErrnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "is not a regular file";
        return false;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        why = "is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = "cannot be read: " + ErrnoText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        out.append(buf, static_cast<size_t>(n));
        // The file can grow after fstat, so the limit is checked again after each chunk. Exactly
        // maxBytes is still accepted.
        if (out.size() > maxBytes) {
            why = "is larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

fs::path Prefs::CorruptCopy(const fs::path& file, int n) {
    // 1 gives ".corrupt" and 2 gives ".corrupt.2". The temporary string lives until the whole
    // expression ends, so its c_str() stays valid during the call.
    return WithSuffix(file, n == 1 ? ".corrupt" : (".corrupt." + std::to_string(n)).c_str());
}

void Prefs::SetAside(const fs::path& file, const char* who, const std::string& why) {
    std::error_code ec;
    int n = 1;
    // symlink_status looks at the link itself, so a dangling link also counts as a taken name.
    // With copies 1 and 2 present, n stops at 3.
    while (n <= kKeptCorruptCopies && fs::exists(fs::symlink_status(CorruptCopy(file, n), ec))) {
        ++n;
    }
    if (n > kKeptCorruptCopies) {
        // All kept: the oldest goes and the others move down a place.
        fs::remove(CorruptCopy(file, 1), ec);
        // Going upwards matters: each rename fills the place just vacated. With five copies, 2
        // becomes 1, then 3 becomes 2, up to 5 becoming 4, which leaves 5 free.
        for (int k = 2; k <= kKeptCorruptCopies; ++k) {
            fs::rename(CorruptCopy(file, k), CorruptCopy(file, k - 1), ec);
        }
        n = kKeptCorruptCopies;
    }
    const fs::path aside = CorruptCopy(file, n);
    ec.clear();
    fs::rename(file, aside, ec);
    LogWarning(who, ": ", file.string(), " ", why, "; starting empty, kept it as ",
               ec ? std::string("(rename failed: " + ec.message() + ")") : aside.string());
}

// The temp file sits beside the target, so the rename stays within one folder. The data is synced
// before the rename; otherwise a power cut could leave the final name on content that never
// reached the disk.
bool Prefs::WriteFileAtomic(const fs::path& file, const std::string& text) {
    const fs::path tmp = WithSuffix(file, ".tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogWarning("could not write ", file.string(), ": ", ErrnoText(errno));
        return false;
    }
    bool ok = WriteAll(fd, text);
    // errno is saved at once because the close and unlink below may overwrite it.
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    // The descriptor is closed after a failure too, but a close error is reported only when
    // nothing failed earlier.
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

    // The first test sees a link even if its target is gone. Such a link is not treated as a
    // missing file: it goes on to the reader, which refuses it, and is then set aside.
    if (!fs::exists(fs::symlink_status(file_, ec)) && !fs::exists(file_, ec)) {
        LogInfo("prefs: no saved preferences at ", file_.string(), ", starting empty");
        return;
    }
    std::string text, why;
    json doc;
    if (!ReadSmallRegularFile(file_, kMaxFileBytes, text, why)) {
        SetAside(file_, "prefs", why);
        return;
    }
    if (!ParseJson(text, doc, why)) {
        SetAside(file_, "prefs", why);
        return;
    }
    if (!doc.is_object()) {
        SetAside(file_, "prefs", std::string("expected an object, got ") + JsonKindOf(doc));
        return;
    }
    int warnings = 0;
    for (const auto& [key, value] : doc.items()) {
        bool isInt = false;
        long long v = 0;
        // is_number_integer() is also true for unsigned values, and the parser stores non-negative
        // numbers as unsigned, so this branch takes the negative ones. Unsigned values are
        // compared before the cast: 18446744073709551615 would otherwise turn into -1 and pass as
        // an int.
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
            // A flood of bad keys must not become a flood of log lines.
            if (++warnings <= kMaxWarningsPerFile) {
                LogWarning("prefs: key \"", key, "\" does not hold a 32-bit integer (", value.dump(),
                           "); ignored but kept in the file");
            }
            foreign_[key] = value.dump();
        }
    }
    if (warnings > kMaxWarningsPerFile) {
        LogWarning("prefs: ", warnings - kMaxWarningsPerFile, " more keys of ", file_.string(),
                   " do not hold 32-bit integers; ignored but kept in the file");
    }
    LogInfo("prefs: loaded ", values_.size(), " keys from ", file_.string());
}

// Keys held in foreign_ count as absent here, and GetInt gives the default for them.
bool Prefs::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

// Dropping the foreign entry keeps a key in one map at a time. If the write fails, the new value
// stays in memory and goes out with the next successful write.
bool Prefs::SetInt(const std::string& key, int value) {
    values_[key] = value;
    foreign_.erase(key);
    return Write();
}

// When a key is repeated in the list, the last pair wins.
bool Prefs::SetInts(const std::vector<std::pair<std::string, int>>& values) {
    for (const auto& [key, value] : values) {
        values_[key] = value;
        foreign_.erase(key);
    }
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
        // The text came from dump(), so it parses back to the same value.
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
