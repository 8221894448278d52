/*
 * Draws a debug table over the game and keeps the static log shown beneath it. Install gives the
 * controller a hook that adds or removes the component; Awake then clears the log, opens it for
 * writing and registers the draw callback, and OnDestroy takes the callback out and closes the
 * log. On each draw the networks write their text into one shared grid, which is painted with a
 * countdown, test buttons and, on request, the log. Positions derive from the cell size, so a drag
 * that changes it rescales the whole table.
 */
#include "game/ads/MDRTableGUI.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "engine/input/Input.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/Network/AmazonAdsForMax.hpp"
#include "sdk/crash/CrashReporter.hpp"

namespace Mediora::Internal {

std::vector<MDRLog> MDRTableGUI::logContainer;
bool MDRTableGUI::MDRTableExits = false;

// The lookup before each step makes the hook repeatable: adding twice leaves one table, and
// removing without a table does nothing.
void MDRTableGUI::Install() {
    MDRController::debugTableHook = [](MDRController& controller, bool add) {
        auto& object = controller.sceneObject();
        auto* table = object.GetComponent<MDRTableGUI>();
        if (add && !table) object.AddComponent<MDRTableGUI>();
        else if (!add && table) eng::Destroy(table);
    };
}

// Lines are dropped while no table exists; kept ones stay until the next table's Awake clears
// them.
void MDRTableGUI::Log(const std::string& content) {
    if (MDRTableExits) logContainer.push_back({"+ " + content, MDRLogType::Normal});
}
void MDRTableGUI::LogSuccess(const std::string& content) {
    if (MDRTableExits) logContainer.push_back({"+ " + content, MDRLogType::Success});
}
// The crash report does not depend on the table: with the config's debug switch on, the error is
// sent even when the log drops it, and without the "+ " prefix.
void MDRTableGUI::LogError(const std::string& content) {
    if (MDRTableExits) logContainer.push_back({"+ " + content, MDRLogType::Error});
    auto* controller = MDRController::instance;
    if (controller && controller->baseConfig && controller->baseConfig->EnableFirebaseDebug())
        if (auto reporter = sdk::crash::CrashReporter::Current()) reporter->LogException(content);
}

std::string MDRTableGUI::CountdownText(float secondsLeft) {
    // The gate then holds kBlocked, so the difference stays far above 1000. Otherwise 12.5 gives
    // "12.50", and 0 or less gives "Ready".
    if (secondsLeft > 1000) return "";  // a full-screen ad is showing
    if (secondsLeft <= 0) return "Ready";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", secondsLeft);
    return buf;
}

void MDRTableGUI::Awake() {
    controller_ = sceneObject().GetComponent<MDRController>();
    // The extra row is the last one, used for Amazon: three networks make four rows.
    numRows = (controller_ ? static_cast<int>(controller_->networks.size()) : 0) + 1;
    labelContent.assign(numRows, std::vector<std::string>(5));
    logContainer.clear();
    MDRTableExits = true;
    panelToken_ = eng::DebugPanel::Get().Add([this](eng::DebugGui& gui) { OnGUI(gui); }, eng::Ref<eng::Behaviour>(this));
}

void MDRTableGUI::OnDestroy() {
    // The callback captures this object, so it has to leave the panel before the object goes.
    eng::DebugPanel::Get().Remove(panelToken_);
    MDRTableExits = false;
}

void MDRTableGUI::HandleMouseOverTable(eng::DebugGui& gui) {
    // The extra 1.5 rows cover the buttons, which end 1.25 rows below the table. With three
    // networks and default sizes the table is 360 high and the box 450, or 1050 with the log.
    float height = tableHeight() + (showLog ? logHeight : 0) + 1.5f * cellHeight;
    gui.Box({0, 0, tableWidth(), height}, eng::Color(0, 0, 0, 0.6f));
    eng::Color line(1, 1, 1, 0.5f);
    for (int r = 0; r <= numRows + 2; ++r) gui.Box({0, r * cellHeight, tableWidth(), 4}, line);
    for (int c = 0; c <= 5; ++c) gui.Box({c * cellWidth, 0, 4, tableHeight()}, line);
    // Dragging across the table resizes it.
    eng::Vector2 mouse = eng::Input::mousePosition();
    bool inside = mouse.x >= 0 && mouse.x <= tableWidth() && mouse.y >= 0 && mouse.y <= tableHeight();
    // A drag must begin inside but may continue outside until the button is released. Its first
    // frame only records the position, so the size doesn't jump.
    if (eng::Input::GetMouseButton(0) && (inside || dragging_)) {
        if (dragging_) {
            float delta = mouse.x - lastX_;
            // Only horizontal movement counts. From the defaults, 20 to the right gives width 220,
            // height 66, text size 36 and log height 660.
            cellWidth = std::max(60.f, cellWidth + delta);
            cellHeight = std::max(20.f, cellHeight + 0.3f * delta);
            textSize = static_cast<int>(cellWidth / 6);
            logHeight = 10 * cellHeight;
        }
        dragging_ = true;
        lastX_ = mouse.x;
    } else {
        dragging_ = false;
    }
}

void MDRTableGUI::OnGUI(eng::DebugGui& gui) {
    if (!controller_) return;
    eng::DebugStyle label, button, logStyle;
    label.bold = button.bold = logStyle.bold = true;
    logStyle.align = eng::DebugTextAlign::Left;

    auto& networks = controller_->networks;
    // Counted again on each draw because the controller's network list can change after Awake.
    // Resizing keeps the text of existing rows, so a row whose network reference is null shows
    // what it held before.
    numRows = static_cast<int>(networks.size()) + 1;
    labelContent.resize(numRows, std::vector<std::string>(5));
    for (size_t i = 0; i < networks.size(); ++i)
        if (auto* net = networks[i].Get()) net->FillGUIContent(labelContent, static_cast<int>(i));
    Network::Amazon::AmazonAdsForMax::FillGUIContent(labelContent, numRows - 1);

    // Comes after the row count, which sets its height, and before the labels, so the background
    // lies beneath them and a new text size applies in this same draw.
    HandleMouseOverTable(gui);
    label.fontSize = button.fontSize = logStyle.fontSize = textSize;

    auto cell = [&](int col, int row) { return eng::Rect(col * cellWidth, row * cellHeight, cellWidth, cellHeight); };
    // Narrowed by 5% on both sides and lowered a quarter row: at default size, column 1 of row 6
    // starts at 210, 375 and measures 180 by 60.
    auto buttonCell = [&](int col, int row) {
        return eng::Rect(col * cellWidth + 0.05f * cellWidth, row * cellHeight + 0.25f * cellHeight, 0.9f * cellWidth,
                         cellHeight);
    };

    gui.Label({0, 0, 4 * cellWidth, cellHeight}, kHeader, label);
    if (gui.Button({4 * cellWidth + 2.5f, 2.5f, cellWidth - 5, cellHeight - 5}, "LOG", button)) showLog = !showLog;

    const char* headings[5] = {"Network", "Open", "Inter", "Reward", "Banner"};
    for (int c = 0; c < 5; ++c) gui.Label(cell(c, 1), headings[c], label);

    eng::DebugStyle small = label;
    small.fontSize = textSize * 2 / 3;
    // Shifted by two because the header and the column headings take rows 0 and 1.
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < 5; ++c) gui.Label(cell(c, r + 2), labelContent[r][c], c == 0 ? label : small);

    int row = numRows + 2;
    float left = controller_->nextTimeShowAds - eng::Time::realtimeSinceStartup();
    // Zeroing the gate ends the wait at once, and the next draw shows "Ready".
    if (gui.Button(buttonCell(0, row), CountdownText(left), button)) controller_->nextTimeShowAds = 0;
    // The four test buttons share one text; the recorder and ImGui tell them apart by position.
    if (gui.Button(buttonCell(1, row), "Show##open", button)) MDRController::ShowAppOpenAds(nullptr, "test", false);
    // The false keeps the ad interval in force, so this button is held back by the countdown like
    // a normal request.
    if (gui.Button(buttonCell(2, row), "Show##inter", button)) MDRController::ShowInterstitialAds(nullptr, "test", false);
    if (gui.Button(buttonCell(3, row), "Show##reward", button)) MDRController::ShowRewardAds(nullptr, nullptr, "test");
    if (gui.Button(buttonCell(4, row), "Show##banner", button)) MDRController::ShowBanner(0);

    if (!showLog) return;
    float top = tableHeight() + 1.5f * cellHeight;
    float contentHeight = 0;
    // Height is estimated at 65 characters a line: 130 characters take two lines, 131 take three.
    // The sum has to match the heights used in the drawing loop below, or the scroll range would
    // be off.
    for (auto& entry : logContainer) contentHeight += std::ceil(entry.content.size() / 65.0f) * cellHeight;
    scrollPosition = gui.BeginScrollView({0, top, tableWidth(), logHeight}, scrollPosition,
                                         {0, 0, tableWidth() - cellWidth / 6, contentHeight}, cellWidth / 6);
    float y = 0;
    for (auto& entry : logContainer) {
        float h = std::max(1.0f, std::ceil(entry.content.size() / 65.0f)) * cellHeight;
        // A fresh copy for each entry keeps one entry's colour from carrying over to the next.
        eng::DebugStyle s = logStyle;
        s.textColor = entry.type == MDRLogType::Success ? eng::Color::green
                      : entry.type == MDRLogType::Error ? eng::Color::red
                                                        : eng::Color::white;
        gui.Label({0, y, tableWidth() - cellWidth / 6, h}, entry.content, s);
        y += h;
    }
    gui.EndScrollView();
}

}  // namespace Mediora::Internal
