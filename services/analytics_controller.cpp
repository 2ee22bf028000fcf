/*
 * Writes the game's events to the local log and brings in remote settings that are fetched away
 * from the main thread. Start hands a dependency check to a worker thread; if the service is
 * available, that thread logs app_open and starts a fetch, whose completion activates the values
 * and raises fetchDone. Update then writes the worker's log lines and lets GetData publish the
 * values. The plain Log methods write their events at once, while events tied to saved progress
 * are built as records and go through LogVouched, or after a restart through
 * LogVouchedAfterRestart, which first checks what the log already holds.
 */
#include "services/analytics_controller.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/bounded_json.h"
#include "core/log.h"
#include "core/worker.h"
#include "store/file_io.h"
#include "time/clock.h"
#include "sdk/remote_settings_service.h"
#include "services/operator_settings.h"
#include "services/remote_settings.h"

namespace game {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value that is none of the named enumerators.
    return "Unknown";
}

// Fills up with zeros to at least the given width and never cuts: (7, 3) gives "007" and (1234, 3)
// gives "1234". A minus sign counts towards the width, so (-7, 3) gives "-07". These texts end up
// in event names and parameters that AlreadyLogged compares with old log lines, so a changed width
// would stop them from matching.
std::string PadNumber(long long n, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", digits, n);
    return buf;
}

// The log is not thread-safe, so the worker leaves its lines here and the main thread writes
// them in the next frame, in the order they were said.
struct AnalyticsController::Worker {
    // Written by the worker thread and read by the main thread. It says UnavailableOther until the
    // check has reported.
    std::atomic<DependencyStatus> status{DependencyStatus::UnavailableOther};
    // Set by the worker only after the activation has finished; the main thread takes it.
    std::atomic<bool> fetchDone{false};
    // Guards the mail list alone. The two flags are atomic, and the remote pointer is set before
    // the thread starts and not changed afterwards.
    std::mutex mailMutex;
    std::vector<std::pair<eng::LogLevel, std::string>> mail;
    std::unique_ptr<eng::RemoteSettingsService> remote;
    std::thread dependencyCheck;

    void Say(eng::LogLevel level, std::string line) {
        std::lock_guard<std::mutex> lock(mailMutex);
        mail.emplace_back(level, std::move(line));
    }
    // The lines are swapped out under the lock and written after it is released, so a worker in
    // Say doesn't have to wait for the log output.
    void Deliver() {
        std::vector<std::pair<eng::LogLevel, std::string>> lines;
        {
            std::lock_guard<std::mutex> lock(mailMutex);
            lines.swap(mail);
        }
        for (auto& [level, line] : lines) eng::Log::Write(level, "analytics: " + line);
    }

    // Runs on the dependency thread at startup and on the main thread when the controller asks for
    // another fetch, so it reports through Say and not to the log directly. The completion
    // captures this object, which is why the destructor waits for the fetch.
    void FetchDataAsync() {
        Say(eng::LogLevel::Info, "Fetching data...");
        remote->FetchAsync(0, [this](eng::FetchTaskEnd end) { FetchComplete(end); });
    }

    // Reports two separate things: how this task ended, and then what status the service holds.
    // Only the second decides whether values are activated and the main thread is told.
    void FetchComplete(eng::FetchTaskEnd end) {
        switch (end) {
            case eng::FetchTaskEnd::Canceled: Say(eng::LogLevel::Info, "Fetch canceled."); break;
            case eng::FetchTaskEnd::Failed: Say(eng::LogLevel::Info, "Fetch encountered an error."); break;
            case eng::FetchTaskEnd::Completed: Say(eng::LogLevel::Info, "Fetch completed successfully!"); break;
        }
        switch (remote->LastFetchStatus()) {
            case eng::FetchStatus::Success:
                remote->Activate();
                // The release store pairs with the acquire in Update, so once the main thread sees
                // the flag it also sees the activated values.
                fetchDone.store(true, std::memory_order_release);
                Say(eng::LogLevel::Info, "Call fetch done");
                break;
            case eng::FetchStatus::Failure:
                if (remote->LastFailure() == eng::FetchFailure::Throttled) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "Fetch throttled until %.0f", remote->ThrottleEndTime());
                    Say(eng::LogLevel::Info, buf);
                } else if (remote->LastFailure() == eng::FetchFailure::Error) {
                    Say(eng::LogLevel::Info, "Fetch failed for unknown reason");
                }
                break;
            case eng::FetchStatus::Pending: Say(eng::LogLevel::Info, "Latest Fetch call still pending."); break;
            case eng::FetchStatus::None: break;
        }
    }

    // Any status but Available ends here with an error line and without a fetch, so the startup
    // brings in no remote values.
    void OnDependencies(DependencyStatus reported) {
        status.store(reported);
        if (reported == DependencyStatus::Available) {
            eng::AnalyticsEvents().Write(kAnalytics, "app_open");
            FetchDataAsync();
        } else {
            Say(eng::LogLevel::Error,
                std::string("Could not resolve all of the analytics service's dependencies: ") + DependencyStatusName(reported));
        }
    }

    // The check may have started a fetch: wait for it first, then for the fetch itself, whose
    // completion still reads `remote`.
    ~Worker() {
        if (dependencyCheck.joinable()) dependencyCheck.join();
        if (remote) remote->CancelAndWait();
    }
};

AnalyticsController::WorkerBox::WorkerBox() = default;
// A copy starts without a worker, since a thread and a running fetch can't be duplicated; the
// copied controller makes its own in Start.
AnalyticsController::WorkerBox::WorkerBox(const WorkerBox&) {}
AnalyticsController::WorkerBox::~WorkerBox() = default;

DependencyStatus AnalyticsController::GetDependencyStatus() const {
    return worker_.w ? worker_.w->status.load() : DependencyStatus::UnavailableOther;
}

// Looks at the flag without taking it. It turns false again when Update takes the result, so it
// tells of a fetch waiting to be applied, not of one that ended at some time in the past.
bool AnalyticsController::FetchDone() const { return worker_.w && worker_.w->fetchDone.load(std::memory_order_acquire); }

void AnalyticsController::Start() {
    if (worker_.w) return;
    const OperatorSettings& op = Operator();
    auto w = std::make_unique<Worker>();
    w->remote = std::make_unique<eng::RemoteSettingsService>(eng::RemoteSettingsServiceSettings{op.RemoteSettingsPath(), FetchGate});
    eng::Log::Info("game analytics: started");
    // The local service's check needs no round trip, but it reports from a worker as the
    // phone's does, so the main path never waits on it.
    DependencyStatus reported = op.analyticsAvailable ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
    // The thread gets a plain pointer because the owning one moves into worker_ below; the move
    // leaves the Worker at the same address. The destructor joins the thread, so the pointer stays
    // valid for as long as the thread runs.
    Worker* raw = w.get();
    handedOver_ = eng::GameClock().FrameCount();
    w->dependencyCheck = eng::StartWorker([raw, reported] { raw->OnDependencies(reported); });
    worker_.w = std::move(w);
}

void AnalyticsController::Update() {
    if (!worker_.w) return;
    // Work handed over in this frame may or may not be done yet, as the threads happen to run: its
    // news waits for the next frame, which the headless host starts only once every worker has
    // ended, so a seeded run takes it in on the same frame every time.
    if (eng::GameClock().FrameCount() == handedOver_) return;
    worker_.w->Deliver();
    // The exchange reads and clears the flag in one step, so a finished fetch is applied once, and
    // one that ends just afterwards raises the flag again for a later frame.
    if (worker_.w->fetchDone.exchange(false, std::memory_order_acq_rel)) GetData();
}

void AnalyticsController::OnDestroy() {
    // This can block: the Worker's destructor joins the check and then cancels the fetch and waits
    // for it. Lines still in the mail at that point are not written.
    worker_.w.reset();
    Singleton<AnalyticsController>::OnDestroy();
}

void AnalyticsController::FetchDataAsync() {
    if (!worker_.w) return;
    handedOver_ = eng::GameClock().FrameCount();
    worker_.w->FetchDataAsync();
}

// Needs a worker, which Update has checked before calling. The default is set before the read, so
// a missing interval comes out as kInterAdsIntervalDefault. Both values are handed on in a single
// Apply.
void AnalyticsController::GetData() {
    eng::RemoteSettingsService& remote = *worker_.w->remote;
    remote.SetDefault(RemoteSettings::kInterAdsInterval, RemoteSettings::kInterAdsIntervalDefault);
    nlohmann::json values = nlohmann::json::object();
    values[RemoteSettings::kInterAdsInterval] = remote.GetLong(RemoteSettings::kInterAdsInterval);
    values[RemoteSettings::kAoaEnable] = remote.GetBool(RemoteSettings::kAoaEnable);
    eng::Log::Info("analytics: remote settings applied: %s", values.dump().c_str());
    RemoteSettings::Apply(std::move(values));
}

namespace {

// Turns typed parameters into JSON in the order given, keeping whole numbers, fractions and texts
// apart so that Write can restore the same types.
eng::AnalyticsRecord Record(const char* service, std::string name, const eng::AnalyticsParams& params = {}) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        if (const auto* s = std::get_if<std::string>(&value)) p[key] = *s;
        else if (const auto* n = std::get_if<long long>(&value)) p[key] = *n;
        else p[key] = std::get<double>(value);
    }
    return {service, std::move(name), std::move(p)};
}

// The way back from Record. Whole numbers must be tested for first, because is_number is true for
// them as well and would turn a play time of 95 into a floating-point value. Other JSON kinds are
// written as their text. The result tells LogVouched whether the event was written.
bool Write(const eng::AnalyticsRecord& event) {
    eng::AnalyticsParams params;
    for (const auto& [key, value] : event.params.items()) {
        if (value.is_string()) params.emplace_back(key, value.get<std::string>());
        else if (value.is_number_integer()) params.emplace_back(key, value.get<long long>());
        else if (value.is_number()) params.emplace_back(key, value.get<double>());
        else params.emplace_back(key, value.dump());
    }
    return eng::AnalyticsEvents().Write(event.service, event.name, params);
}

// Failed writes are passed over here; LogVouched is the way for events that must be kept until
// they are written.
void WriteAll(const AnalyticsController::Events& events) {
    for (const auto& e : events) Write(e);
}

// Compares only these three fields, so anything else a log line may carry doesn't stop a match.
bool SameEvent(const eng::AnalyticsRecord& a, const eng::AnalyticsRecord& b) {
    return a.service == b.service && a.name == b.name && a.params == b.params;
}

// How many of `events`, from the first, the log at `path` already ends with, counting only the
// kinds a save vouches for. Each save's events differ from the previous save's (another kind, or
// another level), so the newest vouched lines are either these or the previous save's. The tail
// read grows until it holds as many vouched lines as `events`, or the whole file.
size_t AlreadyLogged(const std::string& path, const AnalyticsController::Events& events) {
    // Starts with 64 KiB, so a recent match is found without reading a long log, then tries 1 MiB
    // and at last the largest read that FileIO allows by default.
    for (size_t bytes : {size_t{64} << 10, size_t{1} << 20, eng::FileIO::kDefaultMaxRead}) {
        std::string tail;
        // A log that can't be read counts as holding none of the events, and the caller then
        // writes them all.
        if (eng::FileIO::ReadTail(path, bytes, tail) != eng::FileIO::ReadStatus::Ok) return 0;
        // A tail shorter than the size asked for is the whole file, and only then is its first
        // line sure to be complete.
        bool whole = tail.size() < bytes;
        size_t at = 0;
        if (!whole) {
            at = tail.find('\n');  // the first line is likely a part
            // Continues after the first line end. Without any line end the position goes to the
            // end of the text, so the loop below finds no events.
            at = at == std::string::npos ? tail.size() : at + 1;
        }
        AnalyticsController::Events vouched;
        // A last line without its end is a write cut short: not an event.
        for (size_t end; (end = tail.find('\n', at)) != std::string::npos; at = end + 1) {
            nlohmann::ordered_json j;
            std::string error;
            // A line that doesn't parse, or lacks one of the three fields, is passed over and
            // doesn't end the search.
            if (!eng::ParseJsonBounded(std::string_view(tail).substr(at, end - at), j, error) || !j.is_object()) continue;
            auto service = j.find("service"), name = j.find("name"), params = j.find("params");
            if (service == j.end() || !service->is_string() || name == j.end() || !name->is_string() || params == j.end() ||
                !params->is_object())
                continue;
            eng::AnalyticsRecord e{service->get<std::string>(), name->get<std::string>(), *params};
            if (AnalyticsController::IsVouchedKind(e)) vouched.push_back(std::move(e));
        }
        // Too few vouched lines in a partial tail call for a larger read. After the largest one
        // the loop ends and the answer is 0.
        if (vouched.size() < events.size() && !whole) continue;
        // Compares the last n vouched lines with the first n events, longest run first. For events
        // A, B and a log ending in X, A, the try with n = 2 sets X, A against A, B and fails; n =
        // 1 sets A against A and returns 1, so only B is still to be written.
        for (size_t n = std::min(events.size(), vouched.size()); n > 0; --n)
            if (std::equal(vouched.end() - static_cast<long>(n), vouched.end(), events.begin(), SameEvent)) return n;
        return 0;
    }
    return 0;
}

}  // namespace

// The builders from here to EarnCurrencyEvents make records and write nothing, so the caller can
// hold on to them. Level 7 appears as "007" in the first record and as "level007" in the second.
AnalyticsController::Events AnalyticsController::LevelCompleteEvents(int level, int playtime) {
    return {Record(kAnalytics, "level_complete", {{"level", PadNumber(level, 3)}, {"timeplayed", static_cast<long long>(playtime)}}),
            Record(kGameAnalytics, "progression_complete", {{"progression", "level" + PadNumber(level, 3)}})};
}

// The level is part of the event's name, "skip_012" for level 12. IsVouchedKind knows the kind by
// the "skip_" prefix, so the two have to stay in step.
AnalyticsController::Events AnalyticsController::LevelSkipEvents(int level, int playtime, int numAttempts) {
    return {Record(kAnalytics, "skip_" + PadNumber(level, 3),
                   {{"playtime", static_cast<long long>(playtime)}, {"attempts", static_cast<long long>(numAttempts)}})};
}

AnalyticsController::Events AnalyticsController::CustomEvents(const std::string& name, const std::string& param, const std::string& value) {
    return {Record(kAnalytics, name, {{param, value}})};
}

AnalyticsController::Events AnalyticsController::EarnCurrencyEvents(const std::string& currencyName, long value, const std::string& source) {
    return {Record(kAnalytics, "earn_virtual_currency",
                   {{"virtual_currency_name", currencyName}, {"value", static_cast<long long>(value)}, {"source", source}})};
}

// Decides which log lines AlreadyLogged counts. An event of a kind not listed here would not be
// found in the log and so would be written again after each restart that offers it, so a new kind
// of saved event needs its entry here.
bool AnalyticsController::IsVouchedKind(const eng::AnalyticsRecord& e) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    auto startsWith = [&](const char* prefix) { return e.name.rfind(prefix, 0) == 0; };
    if (e.service == kGameAnalytics) return e.name == "progression_complete";
    return e.service == kAnalytics &&
           (e.name == "level_complete" || e.name == "earn_virtual_currency" || startsWith("checkpoint_") || startsWith("skip_"));
}

// Writes in order and stops at the first failure, then removes just the written ones: if the
// second of three events fails, the last two stay in the list for another try. Without a log path
// there is nowhere to write, so the list is emptied.
void AnalyticsController::LogVouched(Events& events) {
    if (eng::AnalyticsEvents().Path().empty()) {
        events.clear();
        return;
    }
    size_t written = 0;
    while (written < events.size() && Write(events[written])) ++written;
    events.erase(events.begin(), events.begin() + static_cast<long>(written));
}

void AnalyticsController::LogVouchedAfterRestart(Events& events) {
    if (events.empty()) return;
    const std::string& path = eng::AnalyticsEvents().Path();
    size_t logged = path.empty() ? 0 : AlreadyLogged(path, events);
    if (logged < events.size())
        eng::Log::Info("analytics: %zu of the saved progress's events were not in the log; written now", events.size() - logged);
    // Events are written front to back, so those already in the log are a leading run and can be
    // cut from the front. With one of two logged, only the second goes on to LogVouched.
    events.erase(events.begin(), events.begin() + static_cast<long>(logged));
    LogVouched(events);
}

// The same step is logged for both services in their own forms: level 3 is "003" for one and
// "level003" for the other.
void AnalyticsController::LogLevelStart(int level) {
    eng::AnalyticsEvents().Write(kAnalytics, "level_start", {{"level", PadNumber(level, 3)}});
    eng::AnalyticsEvents().Write(kGameAnalytics, "progression_start", {{"progression", "level" + PadNumber(level, 3)}});
}

void AnalyticsController::LogLevelSkip(int level, int playtime, int numAttempts) { WriteAll(LevelSkipEvents(level, playtime, numAttempts)); }

// Uses the builder that also makes the saved events, so a direct write has the same names and
// fields as a vouched one.
void AnalyticsController::LogLevelComplete(int level, int playtime, int /*numAttempts: not sent*/) {
    WriteAll(LevelCompleteEvents(level, playtime));
}

void AnalyticsController::LogLevelFail(int level, int /*playtime: not sent*/, int numAttempts) {
    eng::AnalyticsEvents().Write(kAnalytics, "level_fail",
                                 {{"level", PadNumber(level, 3)}, {"failcount", static_cast<long long>(numAttempts)}});
    eng::AnalyticsEvents().Write(kGameAnalytics, "progression_fail", {{"progression", "level" + PadNumber(level, 3)}});
}

// Name and number are joined without a separator, so the caller includes one if it is wanted:
// ("unlock_", 5) gives "unlock_005".
void AnalyticsController::LogUnlock(const std::string& name, int level) {
    std::string event = name + PadNumber(level, 3);
    eng::AnalyticsEvents().Write(kAnalytics, event);
    eng::AnalyticsEvents().Write(kGameAnalytics, "design", {{"event", event}});
}

void AnalyticsController::LogCustomEvent(const std::string& name, const std::string& param, const std::string& value) {
    WriteAll(CustomEvents(name, param, value));
}

void AnalyticsController::LogEarnCurrency(const std::string& currencyName, long value, const std::string& source) {
    WriteAll(EarnCurrencyEvents(currencyName, value, source));
}

// Unlike earning, spending is not a vouched kind: it is written at once, and AlreadyLogged passes
// over its lines.
void AnalyticsController::LogSpendCurrency(const std::string& currencyName, long value, const std::string& itemName) {
    eng::AnalyticsEvents().Write(kAnalytics, "spend_virtual_currency",
                                 {{"virtual_currency_name", currencyName}, {"value", static_cast<long long>(value)}, {"item_name", itemName}});
}

void AnalyticsController::LogEvent(const std::string& name, const eng::AnalyticsParams& params) {
    eng::AnalyticsEvents().Write(kAnalytics, name, params);
}

}  // namespace game
