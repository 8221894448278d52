#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector.hpp"
#include "game/ads/AdsNetworkManager.hpp"

namespace eng {
class DebugGui;
}

namespace Mediora {
class MDRController;
}

namespace Mediora::Internal {

enum class MDRLogType { Normal = 0, Success = 1, Error = 2 };

struct MDRLog {
    std::string content;  // stored with "+ " in front
    MDRLogType type = MDRLogType::Normal;
};

// The ad package's developer overlay on the engine's debug panel: a row per network and one for
// Amazon, the countdown to the next allowed interstitial, "Show" buttons at placement "test", a log.
class MDRTableGUI : public eng::Behaviour {
public:
    float cellWidth = 200;
    float cellHeight = 60;
    int textSize = 33;
    float logHeight = 600;
    int numRows = 1;
    LabelContent labelContent;
    bool showLog = false;
    eng::Vector2 scrollPosition{0, 0};

    static std::vector<MDRLog> logContainer;
    static bool MDRTableExits;
    static constexpr const char* kHeader = "In-house ad review tool (disabled)";

    // Lets the controller add and remove the table; content calls it once when it builds the controller.
    static void Install();

    static void Log(const std::string& content);
    static void LogSuccess(const std::string& content);
    static void LogError(const std::string& content);

    float tableWidth() const { return 5 * cellWidth; }
    float tableHeight() const { return cellHeight * (numRows + 2); }
    // The countdown cell: seconds to the next allowed full-screen ad as "0.00", "Ready", or empty.
    static std::string CountdownText(float secondsLeft);

    void Awake() override;
    void OnDestroy() override;
    void OnGUI(eng::DebugGui& gui);

private:
    void HandleMouseOverTable(eng::DebugGui& gui);
    MDRController* controller_ = nullptr;
    int panelToken_ = 0;
    bool dragging_ = false;
    float lastX_ = 0;
};

}  // namespace Mediora::Internal
