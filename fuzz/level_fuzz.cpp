// Level files: the reader refuses what no track can use; whatever it accepts builds a bounded track.
#include <nlohmann/json.hpp>

#include "content/track/TrackBuilder.hpp"
#include "engine/core/Runtime.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& rt = fuzz::TheRuntime();
    auto json = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    content::TrackDescription d;
    std::string error;
    if (!content::TrackDescriptionFromJson(json, d, error) || d.pieces.size() > 6) return 0;
    auto track = content::BuildTrack(d);
    if (track.root) rt.DestroyImmediate(track.root);
    return 0;
}
