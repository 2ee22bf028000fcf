// The local stand-in for the remote-settings service: the game registers defaults, a fetch reads
// the settings file (a JSON object of key to value) on a worker thread, and an activation makes
// the fetched values the ones read. Every call is safe from any thread.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace eng {

enum class FetchTaskEnd { Completed, Failed, Canceled };     // how a fetch task ended
enum class FetchStatus { None, Success, Failure, Pending };  // the service's last fetch
enum class FetchFailure { None, Throttled, Error };          // why the last fetch failed

struct RemoteSettingsServiceSettings {
    std::string file;                  // the "server": a JSON object of key to value
    // Runs on the worker before the file is read; lets a test hold a fetch in flight.
    std::function<void()> workerGate;
};

class RemoteSettingsService {
public:
    explicit RemoteSettingsService(RemoteSettingsServiceSettings settings);
    // Cancels a fetch that has not read its file yet and waits for the worker.
    ~RemoteSettingsService() { CancelAndWait(); }
    // The same, for an owner whose `done` still needs this service while the worker ends.
    void CancelAndWait();
    RemoteSettingsService(const RemoteSettingsService&) = delete;
    RemoteSettingsService& operator=(const RemoteSettingsService&) = delete;

    void SetDefault(const std::string& key, nlohmann::json value);

    // Starts a fetch on a worker thread and calls `done` there when it ends. Values fetched less
    // than `cacheSeconds` ago are reused (0: always fetch anew). A fetch still running is waited for,
    // so never call this from inside `done`.
    void FetchAsync(double cacheSeconds, std::function<void(FetchTaskEnd)> done);
    // Makes the last fetched values active; false when there was nothing new to activate.
    bool Activate();

    FetchStatus LastFetchStatus() const;
    FetchFailure LastFailure() const;
    double ThrottleEndTime() const;  // seconds since the epoch; 0 when not throttled

    // The active value, else the registered default, else 0 / false. Numbers given as text
    // ("45", "true") are read as the service reads them.
    long long GetLong(const std::string& key) const;
    bool GetBool(const std::string& key) const;

private:
    nlohmann::json Lookup(const std::string& key) const;
    void Join();

    RemoteSettingsServiceSettings settings_;
    std::mutex fetchMutex_;  // one FetchAsync at a time owns worker_
    mutable std::mutex mutex_;
    nlohmann::json defaults_ = nlohmann::json::object(), fetched_, active_ = nlohmann::json::object();
    bool haveFetched_ = false;
    double fetchedAt_ = -1;
    FetchStatus status_ = FetchStatus::None;
    FetchFailure failure_ = FetchFailure::None;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace eng
