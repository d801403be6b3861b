#pragma once
// Integer key/value preference store kept in one file. Every write reaches the disk before it returns
// (temp file + rename), so progress survives a killed process.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Reads `file` only when it is a regular file (no FIFO, device or symbolic link) of at most `maxBytes`;
// otherwise false with the reason in `why`, as "is not a regular file".
bool ReadSmallRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                          std::string& why);

class Prefs {
public:
    // Loads `dir`/prefs.json. A missing file gives an empty store; a corrupt one gives an empty store and a
    // logged warning, and the corrupt file is kept beside as prefs.json.corrupt (numbered after the first) so nothing is silently lost.
    explicit Prefs(std::filesystem::path dir);
    Prefs() = default; // in memory only, never written (tests)

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // Stores and writes the file at once; returns false (and logs) when the write failed.
    bool SetInt(const std::string& key, int value);
    // Stores every pair with one write: a killed process leaves all of them or none.
    bool SetInts(const std::vector<std::pair<std::string, int>>& values);
    bool DeleteKey(const std::string& key);
    const std::map<std::string, int>& All() const { return values_; }
    const std::filesystem::path& File() const { return file_; }

    // Writes `file` through `file`.tmp, fsync and rename, so a reader sees the old or the new content,
    // never a mix. Shared with the other small state files of the platform layer.
    static bool WriteFileAtomic(const std::filesystem::path& file, const std::string& text);

    static constexpr size_t kMaxFileBytes = 1 << 20;
    static constexpr int kMaxWarningsPerFile = 20;
    static constexpr int kKeptCorruptCopies = 5;
    // Moves an unusable `file` aside and says why: to `file`.corrupt, or .corrupt.2, .3, ... when earlier
    // copies are there, so a second bad file never buries the first; the newest few are kept.
    static void SetAside(const std::filesystem::path& file, const char* who, const std::string& why);
    static std::filesystem::path CorruptCopy(const std::filesystem::path& file, int n);

private:
    bool Write();
    std::filesystem::path file_;
    std::map<std::string, int> values_;
    // Entries that are not 32-bit integers (written by a later version, or damaged): not readable here,
    // but written back as they were so nothing is thrown away. Held as JSON text.
    std::map<std::string, std::string> foreign_;
};

} // namespace engine
