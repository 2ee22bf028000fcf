// Small persistent settings and progress: named ints, floats and texts kept in memory and written
// to one readable JSON file (`store.json`, keys in sorted order) in the game's data folder when the
// game asks for a Flush. A damaged file is kept aside for inspection and the store starts empty.
#pragma once
#include <map>
#include <string>
#include <variant>

namespace eng {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "store.json";

    // Creates `dataDir` (and parents) if needed and loads its store.json; drops whatever was in
    // memory before. False only if the folder cannot be made: values then live in memory alone
    // and Flush reports failure.
    bool Open(const std::string& dataDir);

    // A key holding another kind (an int asked as text, a float asked as int) gives the default:
    // nothing is converted.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;

    // Setting replaces the key's value and its kind. NaN and infinities have no JSON form and are
    // refused with a logged error, leaving the key as it was.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file if anything changed since the last successful flush. False (and logged) when
    // the write failed; the values stay in memory so a later Flush can retry.
    bool Flush();

    const std::string& FilePath() const { return path_; }

private:
    using Value = std::variant<int, float, std::string>;
    void Put(const std::string& key, Value value);
    void Load();

    std::map<std::string, Value, std::less<>> values_;
    std::string path_;
    bool dirty_ = false;
};

// $XDG_DATA_HOME/recess-run, else $HOME/.local/share/recess-run, else ./recess-data. Empty
// variables count as unset, and so does a relative XDG_DATA_HOME (the XDG rules say to ignore it).
std::string DefaultDataDir();

}  // namespace eng
