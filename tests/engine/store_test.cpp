/*
 * Checks the key-value store, the file functions beneath it and the choice of data folder against
 * real files on disk. The fixture makes a temporary folder, routes error lines into a list, and
 * offers small helpers that read and write raw bytes in the folder behind the store's back. Most
 * store tests follow one path: set values or plant a file, open or flush, then open a second store
 * on the same folder to see what really reached the disk. The log sink, the step observer and the
 * environment are process-wide, so whatever a test changes there has to be put back before the
 * next one runs.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "bad_files.h"
#include "core/log.h"
#include "store/file_io.h"
#include "store/kv_store.h"

namespace fs = std::filesystem;
using eng::KeyValueStore;

namespace {

// A fresh folder per test and the error lines logged while it runs.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; the finished
        // name is then read back from the same string.
        std::string tmpl = (fs::temp_directory_path() / "recess-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
        dir = tmpl;
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        eng::Log::SetSink([this](eng::LogLevel level, const std::string& line) {
            if (level == eng::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        eng::Log::SetSink(nullptr);
        // Cleared here as well as in the test that sets it, because a failed ASSERT leaves that
        // test early while its observer still refers to a dead local.
        eng::FileIO::SetStepObserver(nullptr);
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }

    std::string In(const std::string& name) const { return dir + "/" + name; }
    void WriteRaw(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a store opens it. Existing content is replaced.
        std::ofstream(In(name), std::ios::binary) << text;
    }
    // Takes a full path, unlike WriteRaw, which takes a name inside the folder. A missing file
    // reads as an empty string, so tests that care about existence check it separately.
    std::string ReadRaw(const std::string& path) const {
        std::ostringstream s;
        s << std::ifstream(path, std::ios::binary).rdbuf();
        return s.str();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets tests compare the whole list.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> out;
        for (const std::string& n : Names())
            if (n.rfind("store.json.corrupt-", 0) == 0) out.push_back(n);
        return out;
    }
    bool Logged(const std::string& part) const {
        for (const std::string& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    // The helpers build their paths from this on each call, so a test can move them to a subfolder
    // by assigning it.
    std::string dir;
    // Holds lines of level Error only. Tests that loop over cases clear it so that counts belong
    // to one case.
    std::vector<std::string> errors;
};

// The first store lives in its own block and is gone before the second opens, so the values
// checked below can only have come from the file.
TEST_F(StoreTest, ValuesSurviveReopenWithTheirKinds) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.Open(dir));
        s.SetInt("coins", 42);
        // Spelled as a subtraction because 2147483648 does not fit in an int; this is the lowest
        // int value.
        s.SetInt("debt", -2147483647 - 1);
        s.SetFloat("volume", 0.1f);
        s.SetFloat("whole", 2.0f);
        s.SetFloat("tiny", 1.17549435e-38f);
        s.SetString("name", "Zoë \"the fast\"\n");
        s.SetString("empty", "");
        ASSERT_TRUE(s.Flush());
    }
    KeyValueStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_EQ(s.GetInt("coins"), 42);
    EXPECT_EQ(s.GetInt("debt"), -2147483647 - 1);
    // Exact comparison on purpose: the written text has to parse back to the very same float.
    EXPECT_EQ(s.GetFloat("volume"), 0.1f);
    EXPECT_EQ(s.GetFloat("tiny"), 1.17549435e-38f);
    // A whole-number float must come back as a float, not turn into an int.
    EXPECT_EQ(s.GetFloat("whole", -1), 2.0f);
    // Getting the default shows that the file kept 2.0 distinct from the integer 2.
    EXPECT_EQ(s.GetInt("whole", -1), -1);
    EXPECT_EQ(s.GetString("name"), "Zoë \"the fast\"\n");
    EXPECT_TRUE(s.HasKey("empty"));
    // The default "x" tells a stored empty string apart from a missing key.
    EXPECT_EQ(s.GetString("empty", "x"), "");
    EXPECT_TRUE(errors.empty());

    // The file is a plain object someone can read, floats written short.
    std::string text = ReadRaw(In("store.json"));
    EXPECT_NE(text.find("\"volume\": 0.1"), std::string::npos) << text;
    auto doc = nlohmann::json::parse(text);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["coins"], 42);
    EXPECT_EQ(Names(), std::vector<std::string>{"store.json"});  // no temporary left behind
}

TEST_F(StoreTest, DefaultsKindsAndDeletion) {
    KeyValueStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_EQ(s.GetInt("none", 7), 7);
    EXPECT_EQ(s.GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("none", "dflt"), "dflt");
    EXPECT_FALSE(s.HasKey("none"));

    // Another kind gives the default; nothing is converted.
    s.SetInt("level", 3);
    // The default differs from the stored 3, so a silent conversion would show up as 3 instead of
    // -1.
    EXPECT_EQ(s.GetFloat("level", -1), -1);
    EXPECT_EQ(s.GetString("level", "d"), "d");
    s.SetFloat("speed", 3.0f);
    EXPECT_EQ(s.GetInt("speed", -1), -1);

    // Setting replaces the kind, in memory and on disk.
    s.SetString("level", "three");
    EXPECT_EQ(s.GetInt("level", -1), -1);
    EXPECT_EQ(s.GetString("level"), "three");

    // NaN and infinity are both refused: each logs one error, and the earlier 3.0 stays in place.
    s.SetFloat("speed", std::nanf(""));
    s.SetFloat("speed", INFINITY);
    EXPECT_EQ(s.GetFloat("speed"), 3.0f);
    EXPECT_EQ(errors.size(), 2u);

    s.SetInt("gone", 1);
    s.SetInt("kept", 2);
    s.DeleteKey("gone");
    s.DeleteKey("never-there");
    ASSERT_TRUE(s.Flush());

    KeyValueStore again;
    ASSERT_TRUE(again.Open(dir));
    EXPECT_EQ(again.GetString("level"), "three");
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.GetInt("kept"), 2);

    // Clearing memory is not enough; the flush must also replace the file, which the third store
    // confirms by opening it anew.
    again.DeleteAll();
    EXPECT_FALSE(again.HasKey("kept"));
    ASSERT_TRUE(again.Flush());
    KeyValueStore cleared;
    ASSERT_TRUE(cleared.Open(dir));
    EXPECT_FALSE(cleared.HasKey("kept"));
    EXPECT_FALSE(cleared.HasKey("level"));
}

// Damage never makes Open fail. The bad file is moved to a new name with its bytes intact, one
// error is logged, and the store starts empty but usable.
TEST_F(StoreTest, DamagedFileIsKeptAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // part of the logged error
    };
    // The truncated and trailing-junk texts contain a readable "coins": 4, so the HasKey check
    // below also proves that nothing is salvaged from a broken file. The array and the lone string
    // are valid JSON but not an object, which counts as damage too.
    const Case cases[] = {
        {"garbage", "not json at all", "syntax error"},
        {"truncated", "{\"coins\": 4, \"name\": \"Zo", "syntax error"},
        {"top-level array", "[1, 2, 3]", "array"},
        {"top-level text", "\"coins\"", "single value"},
        {"empty file", "", "syntax error"},
        {"trailing junk", "{\"coins\": 4} {}", "syntax error"},
        {"number overflow", "{\"coins\": 1e999}", "overflow"},
    };
    const std::string root = dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own folder, so exactly one file kept aside can be expected every
        // time.
        dir = root + "/" + c.name;
        fs::create_directory(dir);
        errors.clear();
        WriteRaw("store.json", c.text);

        KeyValueStore s;
        ASSERT_TRUE(s.Open(dir));
        EXPECT_FALSE(s.HasKey("coins"));
        std::vector<std::string> kept = KeptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadRaw(In(kept[0])), c.text);
        EXPECT_FALSE(fs::exists(In("store.json")));
        // One line has to carry everything a person needs: the original path, the name it was kept
        // under, and the reason.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(Logged(In("store.json"))) << errors[0];
        EXPECT_TRUE(Logged(kept[0])) << errors[0];
        EXPECT_TRUE(Logged(c.reason)) << errors[0];

        // The fresh store saves normally.
        s.SetInt("coins", 1);
        EXPECT_TRUE(s.Flush());
        KeyValueStore again;
        ASSERT_TRUE(again.Open(dir));
        EXPECT_EQ(again.GetInt("coins"), 1);
    }
}

// The two opens follow each other closely, so the kept names must differ even when hardly any time
// has passed between them.
TEST_F(StoreTest, SecondDamagedFileDoesNotOverwriteTheFirst) {
    WriteRaw("store.json", "first {");
    KeyValueStore a;
    ASSERT_TRUE(a.Open(dir));
    WriteRaw("store.json", "second [");
    KeyValueStore b;
    ASSERT_TRUE(b.Open(dir));

    std::vector<std::string> kept = KeptAside();
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> contents = {ReadRaw(In(kept[0])), ReadRaw(In(kept[1]))};
    // The kept names need not sort in the order the files were damaged, so the contents are
    // compared as a sorted pair.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first {", "second ["}));
}

TEST_F(StoreTest, UnsupportedMembersAreSkippedOneByOne) {
    WriteRaw("store.json", R"({
        "coins": 5,
        "list": [1, {"inner": 2}],
        "nested": {"a": {"b": 1}, "c": 3},
        "flag": true,
        "none": null,
        "huge": 99999999999,
        "wide": 1e300,
        "name": "kept"
    })");
    KeyValueStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_EQ(s.GetInt("coins"), 5);
    EXPECT_EQ(s.GetString("name"), "kept");
    // "inner", "a", "b" and "c" exist only inside nested values; finding one would mean that
    // nested members leaked into the top level.
    for (const char* key : {"list", "nested", "flag", "none", "huge", "wide", "inner", "a", "b", "c"}) {
        EXPECT_FALSE(s.HasKey(key)) << key;
    }
    // One error for each of list, nested, flag, none, huge and wide. 99999999999 is above the int
    // limit of 2147483647, and 1e300 is far above the largest float, about 3.4e38.
    EXPECT_EQ(errors.size(), 6u);
    for (const char* key : {"\"list\"", "\"nested\"", "\"flag\"", "\"none\"", "\"huge\"", "\"wide\""}) {
        EXPECT_TRUE(Logged(key)) << key;
    }
    // A file with some unusable members is still a good store, so it is not moved away.
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(StoreTest, FailedFlushLeavesOldFileAndRetries) {
    KeyValueStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetInt("coins", 1);
    ASSERT_TRUE(s.Flush());
    const std::string before = ReadRaw(In("store.json"));

    // A folder where the temporary file goes makes the write fail even for root.
    fs::create_directory(In("store.json.tmp"));
    s.SetInt("coins", 2);
    EXPECT_FALSE(s.Flush());
    EXPECT_TRUE(Logged("store.json"));
    EXPECT_EQ(ReadRaw(In("store.json")), before);
    // The failed write does not roll back memory: the file still says 1 while the store answers 2.
    EXPECT_EQ(s.GetInt("coins"), 2);

    fs::remove(In("store.json.tmp"));
    // Nothing is set between the two flushes, so this one writes 2 only if the failed flush left
    // the change marked as unsaved.
    EXPECT_TRUE(s.Flush());
    KeyValueStore again;
    ASSERT_TRUE(again.Open(dir));
    EXPECT_EQ(again.GetInt("coins"), 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"store.json"});
}

TEST_F(StoreTest, FlushWritesOnlyWhenSomethingChanged) {
    KeyValueStore s;
    ASSERT_TRUE(s.Open(dir));
    // With nothing to save, Flush reports success and does not even create the file.
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(fs::exists(In("store.json")));

    s.SetInt("coins", 3);
    ASSERT_TRUE(s.Flush());
    // If Flush wrote again, the file would come back.
    fs::remove(In("store.json"));
    // Setting the same value of the same kind, or deleting a key that is not there, must not count
    // as a change.
    s.SetInt("coins", 3);
    s.DeleteKey("absent");
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(fs::exists(In("store.json")));

    s.SetFloat("coins", 3.0f);  // same number, new kind: a change
    EXPECT_TRUE(s.Flush());
    EXPECT_TRUE(fs::exists(In("store.json")));
}

TEST_F(StoreTest, OpenCreatesMissingFolders) {
    const std::string nested = dir + "/a/b/c";
    KeyValueStore s;
    ASSERT_TRUE(s.Open(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    s.SetString("k", "v");
    EXPECT_TRUE(s.Flush());
    EXPECT_TRUE(fs::exists(nested + "/store.json"));

    WriteRaw("plain-file", "x");
    KeyValueStore blocked;
    // A regular file stands where the folder should be, so Open fails. Values can still be set
    // afterwards, but Flush has to report that they were not saved.
    EXPECT_FALSE(blocked.Open(In("plain-file")));
    blocked.SetInt("k", 1);
    EXPECT_FALSE(blocked.Flush());
}

TEST_F(StoreTest, AppendLineAddsWholeLines) {
    const std::string log = In("events.jsonl");
    EXPECT_TRUE(eng::FileIO::AppendLine(log, R"({"e":"start"})"));
    EXPECT_TRUE(eng::FileIO::AppendLine(log, R"({"e":"end"})", true));
    EXPECT_EQ(ReadRaw(log), "{\"e\":\"start\"}\n{\"e\":\"end\"}\n");

    // The stale text shows that ReadFile empties its output even when there is no file to read.
    std::string out = "stale";
    EXPECT_EQ(eng::FileIO::ReadFile(In("missing"), out), eng::FileIO::ReadStatus::Missing);
    EXPECT_TRUE(out.empty());
    // Unlike Open on a store, AppendLine does not create missing folders.
    EXPECT_FALSE(eng::FileIO::AppendLine(In("no-such-folder/x.jsonl"), "x"));
}

TEST_F(StoreTest, ReadsRefuseWhatIsNotOneOfOurFiles) {
    using eng::FileIO::ReadStatus;
    struct Expected {
        ReadStatus whole, tail;
    };
    // Nesting is the parser's to refuse: as bytes, a deep file reads fine. The tail of a big file
    // is only as big as asked for.
    const std::map<badfiles::Kind, Expected> expected = {
        {badfiles::Kind::Pipe, {ReadStatus::Failed, ReadStatus::Failed}},
        {badfiles::Kind::EndlessDevice, {ReadStatus::Failed, ReadStatus::Failed}},
        {badfiles::Kind::TooBig, {ReadStatus::Failed, ReadStatus::Ok}},
        {badfiles::Kind::DeeplyNested, {ReadStatus::Ok, ReadStatus::Ok}},
    };
    const std::string path = In("file");
    for (const badfiles::BadFile& bad : badfiles::kAll) {
        SCOPED_TRACE(bad.what);
        badfiles::Make(bad, path);
        errors.clear();
        // Starting from Ok and "stale" means that a Failed status with an empty string can only
        // come from the call itself.
        std::string whole = "stale", tail = "stale";
        ReadStatus wholeStatus = ReadStatus::Ok, tailStatus = ReadStatus::Ok;
        // Opening a pipe that has no writer can block forever, and an endless device has no end to
        // reach, so the reads go through this wrapper.
        badfiles::WithoutHanging(path, [&] { wholeStatus = eng::FileIO::ReadFile(path, whole); });
        badfiles::WithoutHanging(path, [&] { tailStatus = eng::FileIO::ReadTail(path, 16, tail); });
        // at() throws for a kind missing from the table, so a kind added to kAll needs an entry
        // above.
        const Expected& want = expected.at(bad.kind);
        EXPECT_EQ(wholeStatus, want.whole);
        EXPECT_EQ(tailStatus, want.tail);
        if (want.whole == ReadStatus::Failed) {
            EXPECT_TRUE(whole.empty());
            EXPECT_TRUE(badfiles::Told(errors, path, bad.reason)) << (errors.empty() ? "nothing logged" : errors[0]);
        }
        if (want.tail == ReadStatus::Ok) {
            // Both kinds whose tail can be read are longer than 16 bytes, so the result is exactly
            // the size asked for.
            EXPECT_EQ(tail.size(), 16u);
        }
    }
}

TEST_F(StoreTest, ReadFileTakesItsCapPerCall) {
    WriteRaw("hundred", std::string(100, 'x'));
    std::string out;
    // The cap is inclusive: 100 bytes pass with a cap of 100 and fail with 99, and the failure
    // also empties what the first read left in the output.
    EXPECT_EQ(eng::FileIO::ReadFile(In("hundred"), out, 100), eng::FileIO::ReadStatus::Ok);
    EXPECT_EQ(out.size(), 100u);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(eng::FileIO::ReadFile(In("hundred"), out, 99), eng::FileIO::ReadStatus::Failed);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(badfiles::Told(errors, In("hundred"), "larger than 99 bytes")) << (errors.empty() ? "" : errors[0]);
}

// Whatever stands in the store's place is kept aside whole, as damaged saves are, and the game
// starts fresh.
TEST_F(StoreTest, StoreKeepsAsideWhatItCannotReadAndStartsEmpty) {
    const std::string root = dir;
    for (const badfiles::BadFile& bad : badfiles::kAll) {
        SCOPED_TRACE(bad.what);
        // The folder is named after the kind's number, so two entries of one kind would share a
        // folder and upset the count of kept files.
        dir = root + "/" + std::to_string(static_cast<int>(bad.kind));
        fs::create_directory(dir);
        badfiles::Make(bad, In("store.json"));
        // symlink_status looks at the entry without opening it or following a link. The same type
        // afterwards shows that the thing itself was moved, not copied into an ordinary file.
        const fs::file_type type = fs::symlink_status(In("store.json")).type();
        errors.clear();

        KeyValueStore s;
        badfiles::WithoutHanging(In("store.json"), [&] { EXPECT_TRUE(s.Open(dir)); });
        EXPECT_FALSE(s.HasKey("x"));
        std::vector<std::string> kept = KeptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(fs::symlink_status(In(kept[0])).type(), type);
        EXPECT_TRUE(badfiles::Told(errors, In("store.json"), bad.reason)) << (errors.empty() ? "nothing logged" : errors.back());

        s.SetInt("coins", 1);
        EXPECT_TRUE(s.Flush());
        KeyValueStore again;
        ASSERT_TRUE(again.Open(dir));
        EXPECT_EQ(again.GetInt("coins"), 1);
    }
    // Points the fixture back at the top folder, so TearDown removes the subfolders of all kinds
    // together.
    dir = root;
}

// A save survives a power cut only if its data reaches the disk before the rename makes it the
// store, and the rename itself once the folder is synced.
TEST_F(StoreTest, SaveSyncsTheTemporaryBeforeRenamingItThenSyncsTheFolder) {
    using eng::FileIO::Step;
    std::vector<std::string> steps;
    // Installed before Open, so the exact list below also requires that opening an existing folder
    // reports no steps.
    eng::FileIO::SetStepObserver([&](Step step, const std::string& path) {
        // Indexed by the numeric value of Step, so the order here must match the order of the
        // enum.
        const char* names[] = {"write", "sync", "rename to", "sync folder"};
        steps.push_back(std::string(names[static_cast<int>(step)]) + " " + path);
    });
    KeyValueStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetInt("coins", 7);
    ASSERT_TRUE(s.Flush());
    eng::FileIO::SetStepObserver(nullptr);
    const std::string store = In("store.json");
    EXPECT_EQ(steps, (std::vector<std::string>{"write " + store + ".tmp", "sync " + store + ".tmp", "rename to " + store,
                                               "sync folder " + dir}));
}

// Sets environment variables for one scope and puts the old values back.
class EnvScope {
public:
    void Set(const char* name, const char* value) {
        const char* old = getenv(name);
        // Copies the old value before changing it, because the pointer from getenv may no longer
        // hold once the variable is set again.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvScope() {
        // Undone newest first, so a variable set twice gets its first value back: going from A to
        // B to C saves A then B, and the undo writes B, then A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    // nullopt means the variable was not set at all, which is different from being set to an empty
    // string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An absolute XDG_DATA_HOME wins; an unset, empty or relative one is passed over for HOME. When
// HOME is unset or empty as well, the result is a folder relative to the working directory.
TEST(DefaultDataDir, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/kid", "/x/data/recess-run"},
        {nullptr, "/home/kid", "/home/kid/.local/share/recess-run"},
        {"", "/home/kid", "/home/kid/.local/share/recess-run"},
        {"relative/data", "/home/kid", "/home/kid/.local/share/recess-run"},
        {nullptr, nullptr, "./recess-data"},
        {nullptr, "", "./recess-data"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each case's environment is restored before the next one
        // begins.
        EnvScope env;
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(eng::DefaultDataDir(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
