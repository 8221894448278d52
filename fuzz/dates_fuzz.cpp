// Stored times and network dates: anything parses or is refused, and a parsed time prints back as read.
#include <cstdlib>

#include "fuzz/FuzzSupport.hpp"
#include "game/foundation/Tarnel/Utils.hpp"
#include "game/foundation/records/GameClock.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = fuzz::Text(data, size);
    if (auto t = GameClock::ParseIso8601(text))
        if (GameClock::ToIso8601(*t) != text) std::abort();
    Tarnel::Utils::ParseHttpDate(text);
    return 0;
}
