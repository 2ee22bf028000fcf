// The saved records, as the store hands them over: any text gives no record or one whose saved
// form reads back to itself (progress, statistics, the payout still owed, the events the save
// vouches for).
#include <cstdint>
#include <string>

#include "frame/game_data.h"
#include "fuzz_support.h"

namespace {
template <class Read, class Write>
void RoundTrip(const std::string& text, Read read, Write write) {
    auto record = read(text);
    if (!record) return;
    std::string saved = write(*record);
    auto again = read(saved);
    fuzz::Check(again.has_value(), "a saved record is one the reader takes");
    fuzz::Check(write(*again) == saved, "a saved record reads back to the same values");
}

template <class Record>
void RoundTrip(const std::string& text) {
    RoundTrip(text, [](const std::string& t) { return Record::FromJson(t); }, [](const Record& r) { return r.ToJson(); });
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<game::GameData>(text);
    RoundTrip<game::GameStats>(text);
    RoundTrip<game::PendingPayout>(text);
    RoundTrip(text, [](const std::string& t) { return game::EventsFromJson(t); }, game::EventsToJson);
    return 0;
}
