// Remote configuration: the input's object is put in force as the remote values (here as the
// instance's defaults, which read the same way) and then stored as the cache, which is read back.
#include <nlohmann/json.hpp>

#include "engine/core/Prefs.hpp"
#include "engine/core/SceneObject.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "sdk/firebase/FirebaseRemoteConfig.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& rt = fuzz::TheRuntime();
    auto json = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
    if (!json.is_object()) return 0;
    std::vector<std::pair<std::string, sdk::firebase::DefaultValue>> values;
    for (auto& [key, v] : json.items()) {
        if (v.is_string()) values.emplace_back(key, v.get<std::string>());
        else if (v.is_boolean()) values.emplace_back(key, v.get<bool>());
        else if (v.is_number_integer() && !v.is_number_unsigned()) values.emplace_back(key, v.get<int64_t>());
        else if (v.is_number()) values.emplace_back(key, v.get<double>());
    }
    auto* object = eng::SceneObject::Create("RemoteConfigControl");
    auto* control = object->AddComponent<RemoteConfigControl>();
    sdk::firebase::FirebaseRemoteConfig::DefaultInstance().SetDefaultsAsync(values);
    control->RefrectProperties();
    RemoteConfigControl::ResetStatics();
    RemoteConfigControl::LoadCachedData();
    rt.DestroyImmediate(object);
    RemoteConfigControl::ResetStatics();
    eng::Prefs::DeleteAll();
    return 0;
}
