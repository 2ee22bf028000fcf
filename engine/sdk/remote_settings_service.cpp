/*
 * Keeps three JSON objects: registered defaults, the last fetched values and the active ones. A
 * fetch fills the second on a worker thread, Activate copies it over the third, and the getters
 * read the third before the defaults, so fetched values stay unseen until activation. fetchMutex_
 * guards the worker's handle and mutex_ guards values and status. Where both are needed
 * fetchMutex_ comes first, and the worker itself takes only mutex_, so it can finish while a
 * caller waits for it.
 */
#include "sdk/remote_settings_service.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/bounded_json.h"
#include "core/log.h"
#include "core/worker.h"
#include "store/file_io.h"

namespace eng {
namespace {
// Steady time, so setting the device's clock neither ages nor renews the cache.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RemoteSettingsService::RemoteSettingsService(RemoteSettingsServiceSettings settings) : settings_(std::move(settings)) {}

void RemoteSettingsService::CancelAndWait() {
    // Set before the lock: a FetchAsync holding fetchMutex_ may be waiting for a worker, which can
    // then skip its file. The flag is never cleared, so later workers end as Canceled too.
    cancel_ = true;
    std::lock_guard<std::mutex> fetching(fetchMutex_);
    Join();
}

// The caller holds fetchMutex_. Assigning to a thread that is still joinable would end the
// program, so FetchAsync joins before it starts the next worker.
void RemoteSettingsService::Join() {
    if (worker_.joinable()) worker_.join();
}

void RemoteSettingsService::SetDefault(const std::string& key, nlohmann::json value) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaults_[key] = std::move(value);
}

void RemoteSettingsService::FetchAsync(double cacheSeconds, std::function<void(FetchTaskEnd)> done) {
    std::lock_guard<std::mutex> fetching(fetchMutex_);
    Join();
    bool cached = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With cacheSeconds 60 and a fetch at 100, a call at 130 reuses the values and one at 160
        // fetches again, since 60 < 60 is false.
        cached = haveFetched_ && cacheSeconds > 0 && Now() - fetchedAt_ < cacheSeconds;
        status_ = cached ? FetchStatus::Success : FetchStatus::Pending;
        if (cached) failure_ = FetchFailure::None;
    }
    if (cached) {
        // Runs on the caller's thread before FetchAsync returns, with fetchMutex_ still held.
        if (done) done(FetchTaskEnd::Completed);
        return;
    }
    worker_ = StartWorker([this, done = std::move(done)] {
        if (settings_.workerGate) settings_.workerGate();
        FetchTaskEnd end = FetchTaskEnd::Completed;
        if (cancel_) {
            end = FetchTaskEnd::Canceled;
            std::lock_guard<std::mutex> lock(mutex_);
            status_ = FetchStatus::Failure;
            failure_ = FetchFailure::None;
        } else {
            // A missing or unreadable file stands for a server that could not be reached, and a
            // bad answer for a server that sent one: either way the fetch fails, nothing else.
            std::string text, error;
            // Starts as null, so a file that was not read takes the failure branch below.
            nlohmann::json values;
            if (FileIO::ReadFile(settings_.file, text) == FileIO::ReadStatus::Ok) {
                if (!ParseJsonBounded(text, values, error)) {
                    Log::Error("remote settings: %s: %s; the fetch failed", settings_.file.c_str(), error.c_str());
                } else if (!values.is_object()) {
                    Log::Error("remote settings: %s: not a JSON object; the fetch failed", settings_.file.c_str());
                }
            }
            // Taken only after reading and parsing, so getters never wait for the disk.
            std::lock_guard<std::mutex> lock(mutex_);
            if (values.is_object()) {
                // A failed or canceled fetch leaves the earlier fetched_ and its time in place.
                fetched_ = std::move(values);
                haveFetched_ = true;
                fetchedAt_ = Now();
                status_ = FetchStatus::Success;
                failure_ = FetchFailure::None;
            } else {
                end = FetchTaskEnd::Failed;
                status_ = FetchStatus::Failure;
                failure_ = FetchFailure::Error;
            }
        }
        // mutex_ is released by now, so the callback may call Activate or the getters.
        if (done) done(end);
    });
}

bool RemoteSettingsService::Activate() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copying instead of moving keeps fetched_ for this comparison, so a second call without new
    // values returns false.
    if (!haveFetched_ || fetched_ == active_) return false;
    active_ = fetched_;
    return true;
}

FetchStatus RemoteSettingsService::LastFetchStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}
FetchFailure RemoteSettingsService::LastFailure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}
// The local file is never rate-limited.
double RemoteSettingsService::ThrottleEndTime() const { return 0; }

// Returns a copy, usable after the lock is gone. A key whose active value is null still hides its
// default.
nlohmann::json RemoteSettingsService::Lookup(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return *it;
    if (auto it = defaults_.find(key); it != defaults_.end()) return *it;
    return nullptr;
}

long long RemoteSettingsService::GetLong(const std::string& key) const {
    nlohmann::json v = Lookup(key);
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        // Saturated: a value past the range (1e300) must not reach the conversion, whose result
        // would be undefined; the caller's own range check then refuses it.
        double d = v.get<double>();
        if (std::isnan(d)) return 0;
        // The limit is 2^63, one past the largest long long, hence >= here; -2^63 itself fits,
        // hence < below.
        if (d >= 9223372036854775808.0) return std::numeric_limits<long long>::max();
        if (d < -9223372036854775808.0) return std::numeric_limits<long long>::min();
        // Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<long long>(d);
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        long long n = std::strtoll(s.c_str(), &end, 10);
        // The whole text must be a number: "45" gives 45, "45s" gives 0.
        if (!s.empty() && end && *end == '\0') return n;
    }
    return 0;
}

// Any non-zero number is true, but text must match exactly: "True" and "2" are false.
bool RemoteSettingsService::GetBool(const std::string& key) const {
    nlohmann::json v = Lookup(key);
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        return s == "true" || s == "1" || s == "yes" || s == "on";
    }
    return false;
}

}  // namespace eng
