// Configuration assets: the first byte picks the asset, the rest is its JSON.
#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "game/ads/Network/AdsSdkConfig.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/config/ArchiveAssetCollection.hpp"
#include "game/foundation/config/Data_NamePlayer.hpp"
#include "game/foundation/config/FlagsData.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "game/services/ads/MedioraConfig.hpp"
#include "game/vehicle/CarAIConfig.hpp"
#include "game/vehicle/CarNitroConfig.hpp"
#include "game/vehicle/KVD_GroundMaterials.hpp"
#include "game/vehicle/KVD_Settings.hpp"

namespace {
// Gives every asset type the same function signature so one table can hold them all. Each call
// builds a new asset, so no values carry over from an earlier input.
template <class T>
void Read(const nlohmann::json& json) {
    T asset;
    asset.name = "Fuzzed";
    asset.FromJson(json);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheRuntime();
    // An empty input has no selector byte, and size - 1 would wrap round to a huge length.
    if (size < 1) return 0;
    // With exceptions turned off, malformed text comes back as a discarded value for the next
    // check instead of a throw that would end the run.
    auto json = nlohmann::json::parse(fuzz::Text(data + 1, size - 1), nullptr, false);
    if (json.is_discarded()) return 0;
    if (!json.is_object()) json = nlohmann::json::object();  // the cache gives loaders objects only
    using Reader = void (*)(const nlohmann::json&);
    static constexpr Reader readers[] = {
        Read<eng::AudioMixer>,    Read<Mediora::Network::AdsSdkConfig>,     Read<AudioMaster>,  Read<ArchiveAssetCollection>,
        Read<Data_NamePlayer>,    Read<FlagsData>,        Read<TrackDataManager>, Read<MedioraConfig>,
        Read<CarAIConfig>,        Read<CarNitroConfig>,   Read<KVD_GroundMaterials>, Read<KVD_Settings>,
    };
    // The modulo keeps any first byte in range: with twelve readers, byte 14 picks index 2,
    // AudioMaster.
    readers[data[0] % std::size(readers)](json);
    return 0;
}
