// Sends the game's events (level progress, currency, custom events) to the analytics and
// game-analytics services, and fetches the remote settings that tune the ads. The services'
// completions run on a worker thread; the values they bring are applied on the main thread in
// the frame after the activation finished (see services/remote_settings.h for reading them).
// The events that stand for saved progress (a level won or skipped, coins earned) are written
// only once the save that made them true is on disk, and a restart writes those a stop kept from
// the log: the log and the save then tell the same story whenever the game is stopped.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    // The lines the calls above write, as records, for a save to vouch for before they are logged.
    using Events = std::vector<eng::AnalyticsRecord>;
    static Events LevelCompleteEvents(int level, int playtime);
    static Events LevelSkipEvents(int level, int playtime, int numAttempts);
    static Events CustomEvents(const std::string& name, const std::string& param, const std::string& value);
    static Events EarnCurrencyEvents(const std::string& currencyName, long value, const std::string& source);
    // The kinds a save vouches for: level_complete, progression_complete, checkpoint_*, skip_*,
    // earn_virtual_currency. They are logged through LogVouched only.
    static bool IsVouchedKind(const eng::AnalyticsRecord& event);

    // Logs `events` (oldest first) that a save just written holds, taking each off the list once
    // its line is written; what could not be written stays for a later try. With no event file
    // open they are dropped, as every event then is.
    void LogVouched(Events& events);
    // The same at launch, for events the save held when the game stopped: the stop may have come
    // after some of their lines were written, and those the log already ends with are not
    // written twice.
    void LogVouchedAfterRestart(Events& events);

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
