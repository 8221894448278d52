/*
 * Turns the ad-network JSON text into a list of entries and tolerates bad input. Parse checks the
 * outer shape and walks the array, ReadEntry builds one entry, and Read checks and copies one
 * field. A wrong type anywhere rejects that entry alone, with its index and the reason logged, and
 * the remaining entries are still read.
 */
#include "game/ads/RemoteADS.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace Mediora {
namespace {

using nlohmann::json;

// Reads one field; a key of the wrong type makes the entry unreadable.
template <class T>
bool Read(const json& entry, const char* key, T& out, std::string& error) {
    // A missing or null key counts as success and leaves the default in place; only a present
    // value of the wrong type fails.
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return true;
    if constexpr (std::is_same_v<T, bool>) {
        // The comma expression stores the message first and then returns false, which keeps each
        // check on one line.
        if (!it->is_boolean()) return error = std::string("\"") + key + "\" is not a bool", false;
        out = it->get<bool>();
    } else if constexpr (std::is_same_v<T, int>) {
        // Accepts integers only: 3 passes, while 3.0 is a floating-point value to the JSON library
        // and is refused.
        if (!it->is_number_integer()) return error = std::string("\"") + key + "\" is not an integer", false;
        // Read into a wider type so the range can be tested before narrowing. 3000000000 is above
        // 2147483647 and is refused instead of wrapping to a negative number.
        auto v = it->get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return error = std::string("\"") + key + "\" is out of range", false;
        out = static_cast<int>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return error = std::string("\"") + key + "\" is not a text", false;
        out = it->get<std::string>();
    } else {
        if (!it->is_array()) return error = std::string("\"") + key + "\" is not a list", false;
        for (auto& id : *it) {
            if (!id.is_string()) return error = std::string("\"") + key + "\" holds a value that is not a text", false;
            // Ids are appended one by one, so a failure part-way leaves a partial list; ReadEntry
            // then discards the whole entry.
            out.push_back(id.get<std::string>());
        }
    }
    return true;
}

std::optional<RemoteNetWorkAds> ReadEntry(const json& entry, std::string& error) {
    if (!entry.is_object()) {
        error = "not an object";
        return std::nullopt;
    }
    RemoteNetWorkAds e;
    // The && chain stops at the first bad field, so the error names the first one in this order.
    bool ok = Read(entry, "adPlatform", e.adPlatform, error) && Read(entry, "idAdsInter", e.idAdsInter, error) &&
              Read(entry, "idAdsReward", e.idAdsReward, error) && Read(entry, "idBanner", e.idBanner, error) &&
              Read(entry, "idBannerCollap", e.idBannerCollap, error) &&
              Read(entry, "idOpenAds", e.idOpenAds, error) && Read(entry, "useInter", e.useInter, error) &&
              Read(entry, "useReward", e.useReward, error) && Read(entry, "useBanner", e.useBanner, error) &&
              Read(entry, "useOpenADS", e.useOpenADS, error) &&
              Read(entry, "prorityBanner", e.prorityBanner, error) && Read(entry, "isADLot", e.isADLot, error);
    if (!ok) return std::nullopt;
    // Every network reads the first interstitial id.
    if (e.useInter && e.idAdsInter.empty()) {
        error = "\"useInter\" is on without an id in \"idAdsInter\"";
        return std::nullopt;
    }
    return e;
}

}  // namespace

RemoteADS RemoteADS::Parse(const std::string& text) {
    RemoteADS result;
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // tests.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        eng::LogError("Ad network list: the text is not a JSON object; no ad networks");
        return result;
    }
    auto it = root.find("remoteNetWorkAds");
    // A missing or null list is a valid empty configuration, so nothing is logged.
    if (it == root.end() || it->is_null()) return result;
    if (!it->is_array()) {
        eng::LogError("Ad network list: \"remoteNetWorkAds\" is not a list; no ad networks");
        return result;
    }
    size_t index = 0;
    for (auto& entry : *it) {
        // Counts positions in the input, starting at 0, and advances for rejected entries too, so
        // the logged number points at the right element.
        size_t k = index++;
        // The limit applies to accepted entries. If entry 5 of 102 is bad, entries 0 to 100 fill
        // the 100 places and entry 101 is left out. The loop goes on so that each surplus entry
        // gets its own error line.
        if (result.remoteNetWorkAds.size() >= kMaxEntries) {
            eng::LogError("Ad network list: entry " + std::to_string(k) + " left out, the list holds at most " +
                          std::to_string(kMaxEntries) + " networks");
            continue;
        }
        std::string error;
        if (auto e = ReadEntry(entry, error)) result.remoteNetWorkAds.push_back(std::move(*e));
        else eng::LogError("Ad network list: entry " + std::to_string(k) + " left out: " + error);
    }
    return result;
}

}  // namespace Mediora
