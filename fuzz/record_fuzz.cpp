// The player record: whatever is stored loads without a fault, and what is saved reads back the same.
#include <cstdlib>

#include "engine/core/Prefs.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "game/foundation/records/RecordJson.hpp"
#include "game/foundation/records/UserData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheRuntime();
    std::string text = fuzz::Text(data, size);
    auto json = RecordJson::Json::parse(text, nullptr, false);
    if (!json.is_discarded()) {
        UserData first;
        RecordJson::Read(json, first);
        std::string saved = RecordJson::ToText(first);
        UserData second;
        RecordJson::Read(RecordJson::Json::parse(saved), second);
        if (RecordJson::ToText(second) != saved) std::abort();  // a value that does not survive a save
    }
    eng::Prefs::SetString(UserData::storeKey, text);
    UserData::Load(true);
    UserData::ResetStatics();
    return 0;
}
