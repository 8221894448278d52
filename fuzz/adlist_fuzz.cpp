// The ad-network list (content's default, or the remote one).
#include "fuzz/FuzzSupport.hpp"
#include "game/ads/RemoteADS.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheRuntime();
    Mediora::RemoteADS::Parse(fuzz::Text(data, size));
    return 0;
}
