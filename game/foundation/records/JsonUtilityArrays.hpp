#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/foundation/records/RecordJson.hpp"

// Arrays as JSON through a wrapper object with the single key "Items".
struct JsonUtilityArrays {
    template <class T>
    struct Wrapper {
        std::vector<T> Items;

        template <class Self, class Visit>
        static void Fields(Self& self, Visit&& visit) {
            visit("Items", self.Items);
        }
    };

    // Empty, with an error line, for text that is not JSON.
    template <class T>
    static std::vector<T> FromJson(const std::string& json) {
        auto parsed = nlohmann::json::parse(json, nullptr, false);
        if (parsed.is_discarded()) {
            eng::LogError("JsonUtilityArrays: the text is not JSON");
            return {};
        }
        Wrapper<T> wrapper;
        RecordJson::Read(parsed, wrapper);
        return wrapper.Items;
    }

    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        Wrapper<T> wrapper{array};
        return RecordJson::ToText(wrapper, prettyPrint ? 4 : -1);
    }
};
