// The starting-skin offer shown on the first run: the stage waits while it is open.
#pragma once
#include "core/archive.h"
#include "core/ref.h"

namespace game {

class SkinOptions : public eng::Behaviour<SkinOptions> {
public:
    static constexpr const char* kTypeName = "SkinOptions";
    void SetUpAndShow();
    // Closes the offer: marks it shown and lets the stage go on.
    void Close();
};

}  // namespace game
