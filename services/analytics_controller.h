// Sends the game's events (level progress, currency, custom events) to the analytics and
// game-analytics services, and fetches the remote settings that tune the ads. The services'
// completions run on a worker thread; the values they bring are applied on the main thread in
// the frame after the activation finished (see services/remote_settings.h for reading them).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sdk/analytics_log.h"
#include "frame/utilities.h"

namespace game {

// The analytics service's check of what it needs on the phone.
enum class DependencyStatus { Available, UnavailableMissing, UnavailableOther };
const char* DependencyStatusName(DependencyStatus status);

// "007" for 7 and 3 digits, "1234" for 1234: zero-padded to at least `digits`.
std::string PadNumber(long long n, int digits);

class AnalyticsController : public eng::Behaviour<AnalyticsController, Singleton<AnalyticsController>> {
public:
    static constexpr const char* kTypeName = "AnalyticsController";
    static constexpr const char* kAnalytics = "analytics";          // service names in the event file
    static constexpr const char* kGameAnalytics = "game_analytics";

    // UnavailableOther until the dependency check has reported.
    DependencyStatus GetDependencyStatus() const;
    // True between a successful fetch's activation and the frame that applies its values.
    bool FetchDone() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LogLevelStart(int level);
    void LogLevelSkip(int level, int playtime, int numAttempts);
    void LogLevelComplete(int level, int playtime, int numAttempts);
    void LogLevelFail(int level, int playtime, int numAttempts);
    void LogUnlock(const std::string& name, int level);
    // `param` may be empty: the event then carries one parameter with an empty name.
    void LogCustomEvent(const std::string& name, const std::string& param, const std::string& value);
    void LogEarnCurrency(const std::string& currencyName, long value, const std::string& source);
    void LogSpendCurrency(const std::string& currencyName, long value, const std::string& itemName);
    // Any other event with parameters of its own kinds (the ad revenue's, for one).
    void LogEvent(const std::string& name, const eng::AnalyticsParams& params);

    // Starts a remote-settings fetch that always asks anew. Main thread.
    void FetchDataAsync();

    // Tests: runs on the fetch's worker before it reads the file, to hold a fetch in flight.
    static inline std::function<void()> FetchGate;

private:
    struct Worker;  // the thread side; a copied controller starts without one
    struct WorkerBox {
        WorkerBox();
        WorkerBox(const WorkerBox&);
        WorkerBox& operator=(const WorkerBox&) { return *this; }
        ~WorkerBox();
        std::unique_ptr<Worker> w;
    };
    void GetData();
    WorkerBox worker_;
    long handedOver_ = -1;  // the frame that last gave the worker something to do
};

}  // namespace game
