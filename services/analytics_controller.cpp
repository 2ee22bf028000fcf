#include "services/analytics_controller.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/worker.h"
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
    return "Unknown";
}

std::string PadNumber(long long n, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", digits, n);
    return buf;
}

// The log is not thread-safe, so the worker leaves its lines here and the main thread writes
// them in the next frame, in the order they were said.
struct AnalyticsController::Worker {
    std::atomic<DependencyStatus> status{DependencyStatus::UnavailableOther};
    // Set by the worker only after the activation has finished; the main thread takes it.
    std::atomic<bool> fetchDone{false};
    std::mutex mailMutex;
    std::vector<std::pair<eng::LogLevel, std::string>> mail;
    std::unique_ptr<eng::RemoteSettingsService> remote;
    std::thread dependencyCheck;

    void Say(eng::LogLevel level, std::string line) {
        std::lock_guard<std::mutex> lock(mailMutex);
        mail.emplace_back(level, std::move(line));
    }
    void Deliver() {
        std::vector<std::pair<eng::LogLevel, std::string>> lines;
        {
            std::lock_guard<std::mutex> lock(mailMutex);
            lines.swap(mail);
        }
        for (auto& [level, line] : lines) eng::Log::Write(level, "analytics: " + line);
    }

    void FetchDataAsync() {
        Say(eng::LogLevel::Info, "Fetching data...");
        remote->FetchAsync(0, [this](eng::FetchTaskEnd end) { FetchComplete(end); });
    }

    void FetchComplete(eng::FetchTaskEnd end) {
        switch (end) {
            case eng::FetchTaskEnd::Canceled: Say(eng::LogLevel::Info, "Fetch canceled."); break;
            case eng::FetchTaskEnd::Failed: Say(eng::LogLevel::Info, "Fetch encountered an error."); break;
            case eng::FetchTaskEnd::Completed: Say(eng::LogLevel::Info, "Fetch completed successfully!"); break;
        }
        switch (remote->LastFetchStatus()) {
            case eng::FetchStatus::Success:
                remote->Activate();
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
AnalyticsController::WorkerBox::WorkerBox(const WorkerBox&) {}
AnalyticsController::WorkerBox::~WorkerBox() = default;

DependencyStatus AnalyticsController::GetDependencyStatus() const {
    return worker_.w ? worker_.w->status.load() : DependencyStatus::UnavailableOther;
}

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
    if (worker_.w->fetchDone.exchange(false, std::memory_order_acq_rel)) GetData();
}

void AnalyticsController::OnDestroy() {
    worker_.w.reset();
    Singleton<AnalyticsController>::OnDestroy();
}

void AnalyticsController::FetchDataAsync() {
    if (!worker_.w) return;
    handedOver_ = eng::GameClock().FrameCount();
    worker_.w->FetchDataAsync();
}

void AnalyticsController::GetData() {
    eng::RemoteSettingsService& remote = *worker_.w->remote;
    remote.SetDefault(RemoteSettings::kInterAdsInterval, RemoteSettings::kInterAdsIntervalDefault);
    nlohmann::json values = nlohmann::json::object();
    values[RemoteSettings::kInterAdsInterval] = remote.GetLong(RemoteSettings::kInterAdsInterval);
    values[RemoteSettings::kAoaEnable] = remote.GetBool(RemoteSettings::kAoaEnable);
    eng::Log::Info("analytics: remote settings applied: %s", values.dump().c_str());
    RemoteSettings::Apply(std::move(values));
}

void AnalyticsController::LogLevelStart(int level) {
    eng::AnalyticsEvents().Write(kAnalytics, "level_start", {{"level", PadNumber(level, 3)}});
    eng::AnalyticsEvents().Write(kGameAnalytics, "progression_start", {{"progression", "level" + PadNumber(level, 3)}});
}

void AnalyticsController::LogLevelSkip(int level, int playtime, int numAttempts) {
    eng::AnalyticsEvents().Write(kAnalytics, "skip_" + PadNumber(level, 3),
                                 {{"playtime", static_cast<long long>(playtime)}, {"attempts", static_cast<long long>(numAttempts)}});
}

void AnalyticsController::LogLevelComplete(int level, int playtime, int /*numAttempts: not sent*/) {
    eng::AnalyticsEvents().Write(kAnalytics, "level_complete",
                                 {{"level", PadNumber(level, 3)}, {"timeplayed", static_cast<long long>(playtime)}});
    eng::AnalyticsEvents().Write(kGameAnalytics, "progression_complete", {{"progression", "level" + PadNumber(level, 3)}});
}

void AnalyticsController::LogLevelFail(int level, int /*playtime: not sent*/, int numAttempts) {
    eng::AnalyticsEvents().Write(kAnalytics, "level_fail",
                                 {{"level", PadNumber(level, 3)}, {"failcount", static_cast<long long>(numAttempts)}});
    eng::AnalyticsEvents().Write(kGameAnalytics, "progression_fail", {{"progression", "level" + PadNumber(level, 3)}});
}

void AnalyticsController::LogUnlock(const std::string& name, int level) {
    std::string event = name + PadNumber(level, 3);
    eng::AnalyticsEvents().Write(kAnalytics, event);
    eng::AnalyticsEvents().Write(kGameAnalytics, "design", {{"event", event}});
}

void AnalyticsController::LogCustomEvent(const std::string& name, const std::string& param, const std::string& value) {
    eng::AnalyticsEvents().Write(kAnalytics, name, {{param, value}});
}

void AnalyticsController::LogEarnCurrency(const std::string& currencyName, long value, const std::string& source) {
    eng::AnalyticsEvents().Write(kAnalytics, "earn_virtual_currency",
                                 {{"virtual_currency_name", currencyName}, {"value", static_cast<long long>(value)}, {"source", source}});
}

void AnalyticsController::LogSpendCurrency(const std::string& currencyName, long value, const std::string& itemName) {
    eng::AnalyticsEvents().Write(kAnalytics, "spend_virtual_currency",
                                 {{"virtual_currency_name", currencyName}, {"value", static_cast<long long>(value)}, {"item_name", itemName}});
}

void AnalyticsController::LogEvent(const std::string& name, const eng::AnalyticsParams& params) {
    eng::AnalyticsEvents().Write(kAnalytics, name, params);
}

}  // namespace game
