// The operator's settings.json. Whatever it holds, every setting in use stays within its
// documented range, and the remote-settings fetch never reads outside the data folder.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "services/operator_settings.h"

// Each input becomes settings.json in a freshly emptied folder, is loaded from there, and the
// resulting settings are checked. The load's error text is ignored, so input that is not even JSON
// must still give settings that pass.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string dir = fuzz::FreshDir("settings");
    fuzz::WriteFile(dir + "/settings.json", data, size);
    std::string error;
    game::OperatorSettings s = game::OperatorSettings::Load(dir + "/settings.json", error);
    (void)s.Summary();

    fuzz::Check(s.appOpenOverride >= -1 && s.appOpenOverride <= 1, "appOpenOverride is -1, 0 or 1");
    // A NaN fails here too, as both comparisons are false for it.
    fuzz::Check(s.testFillRate >= 0 && s.testFillRate <= 1, "testFillRate is within 0..1");
    fuzz::Check(s.testLoadDelay >= 0 && s.testLoadDelay <= 600, "testLoadDelay is within 0..600");
    fuzz::Check(s.testRewardedLength >= 0 && s.testRewardedLength <= 600, "testRewardedLength is within 0..600");
    const std::string& remote = s.remoteSettingsFile;
    // The leading dot matters because ".." holds no slash yet names the parent folder; an empty
    // name passes.
    fuzz::Check(remote.find('/') == std::string::npos && (remote.empty() || remote[0] != '.'),
                "remoteSettingsFile is a plain file name");
    // The prefix ends in a slash, so a sibling such as "settings2/x" fails. A path like
    // "settings/../x" would pass, which is why the name is checked first.
    fuzz::Check(s.RemoteSettingsPath().rfind(dir + "/", 0) == 0, "the remote settings are read in the data folder");
    return 0;
}
