// The save file. Whatever store.json holds, Open keeps the members it can read or sets the file
// aside, and what the store then writes reads back to the same values: a second load and save
// writes the very same file.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "store/file_io.h"
#include "store/kv_store.h"

namespace {
// Loads the store in `dir`, makes it save (a change undone still counts as one) and returns the
// file it wrote.
std::string LoadAndSave(const std::string& dir) {
    eng::KeyValueStore store;
    fuzz::Check(store.Open(dir), "the store opens its folder");
    store.SetInt("fuzz.touched", 1);
    store.DeleteKey("fuzz.touched");
    fuzz::Check(store.Flush(), "the store saves");
    std::string text;
    fuzz::Check(eng::FileIO::ReadFile(store.FilePath(), text) == eng::FileIO::ReadStatus::Ok, "the saved file reads");
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string dir = fuzz::FreshDir("store");
    fuzz::WriteFile(dir + "/" + eng::KeyValueStore::kFileName, data, size);
    std::string first = LoadAndSave(dir);
    std::string second = LoadAndSave(dir);
    fuzz::Check(first == second, "a saved store loads back to the same values");
    return 0;
}
