// The remote-settings file, fetched on the service's worker, activated, and every key it holds
// read through the getters the game uses.
#include <cstdint>
#include <future>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "sdk/remote_settings_service.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file = fuzz::ScratchDir() + "/remote_settings.json";
    fuzz::WriteFile(file, data, size);
    eng::RemoteSettingsService service({file, nullptr});
    service.SetDefault("inter_ads_interval", 30);
    service.SetDefault("aoa_enable", false);

    std::promise<eng::FetchTaskEnd> ended;
    service.FetchAsync(0, [&ended](eng::FetchTaskEnd end) { ended.set_value(end); });
    eng::FetchTaskEnd end = ended.get_future().get();
    fuzz::Check(end != eng::FetchTaskEnd::Canceled, "a fetch nobody canceled is not canceled");
    bool activated = service.Activate();
    fuzz::Check(!activated || end == eng::FetchTaskEnd::Completed, "only a completed fetch brings values");

    (void)service.GetLong("inter_ads_interval");
    (void)service.GetBool("aoa_enable");
    // The file's own keys, whatever they hold.
    nlohmann::json values = nlohmann::json::parse(data, data + size, nullptr, false);
    if (values.is_object())
        for (auto it = values.begin(); it != values.end(); ++it) {
            (void)service.GetLong(it.key());
            (void)service.GetBool(it.key());
        }
    return 0;
}
