// The game's persistent key-value store, opened on the data folder at start.
#pragma once
#include "store/kv_store.h"

namespace game {
eng::KeyValueStore& SettingsStore();
}
