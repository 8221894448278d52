#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.hpp"
#include "game/ads/AdFormat.hpp"

// The SDKs' own impression records; their stand-ins define them.
namespace sdk::max {
struct AdInfo;
}
namespace sdk::admob {
struct AdValue;
}

namespace Mediora {

// Paid impressions, one delegate per network. Raised on the thread that delivers the revenue.
using OnMaxAdsRevenue =
    std::function<void(const sdk::max::AdInfo* adInfo, const std::string& adFormat, const std::string& placement,
                       bool canPush)>;
using OnAdMobAdsRevenue = std::function<void(AdFormat adFormat, const sdk::admob::AdValue* adValue,
                                             const std::string& id, const std::string& placement)>;
using OnZvAdsRevenue =
    std::function<void(double revenue, const std::string& ad_unit_name, const std::string& ad_fomat,
                       const std::string& ad_id, const std::string& placment, const std::string& ad_network)>;

// A revenue event: added to and removed on the main thread, raised from any thread, so the handler list
// is guarded and each raise works on a snapshot.
template <class Delegate>
class RevenueEvent {
public:
    eng::EventToken Add(Delegate handler) {
        std::lock_guard lock(mutex_);
        eng::EventToken token = next_++;
        handlers_.emplace_back(token, std::move(handler));
        return token;
    }
    bool Remove(eng::EventToken token) {
        std::lock_guard lock(mutex_);
        return std::erase_if(handlers_, [token](auto& h) { return h.first == token; }) > 0;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }
    template <class... Args>
    void Invoke(Args&&... args) const {
        std::vector<std::pair<eng::EventToken, Delegate>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (auto& [token, handler] : snapshot)
            if (handler) handler(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<eng::EventToken, Delegate>> handlers_;
    eng::EventToken next_ = 1;
};

}  // namespace Mediora
