/*
 * Plays a consent flow scripted by the profile and keeps its result on disk. Update decides
 * whether consent is needed, ShowForm puts up a form drawn through the debug panel, and Answer
 * stores the choice before Finish returns control to the caller. All of them share one UmpState
 * per runtime, which reads its file on first access. Scripted replies are posted through the hub
 * with a delay, while a button press reaches the caller's callback directly through Answer.
 */
#include "sdk/ump/UserMessagingPlatform.hpp"

#include <fstream>

#include "engine/core/DataFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Subsystem.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "engine/render/Screen.hpp"
#include "sdk/common/SdkHub.hpp"

namespace sdk::ump {

using common::Json;
using common::SdkHub;

namespace {
constexpr const char* kSdk = "ump";

// These names are also the file format: Load compares against the same strings, so a change here
// must be made there too. "unknown" has no branch in Load and simply leaves the initial value.
const char* StatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::NotRequired: return "not_required";
        case ConsentStatus::Required: return "required";
        case ConsentStatus::Obtained: return "obtained";
        default: return "unknown";
    }
}
const char* ChoiceName(ConsentChoice c) {
    return c == ConsentChoice::Personalized ? "personalized" : c == ConsentChoice::NonPersonalized ? "non_personalized" : "none";
}

struct UmpState : eng::Subsystem {
    bool loaded = false;
    ConsentStatus status = ConsentStatus::Unknown;
    ConsentChoice choice = ConsentChoice::None;
    bool formShowing = false;
    FormCallback pending;
    // Numbers the forms that have a scripted answer, so that a delayed answer can tell whether its
    // own form is still the latest.
    uint64_t formGeneration = 0;
    // Zero means the drawing callback is not registered yet. It is added once and reused by later
    // forms.
    int panelToken = 0;

    // Every access should come through here: reading the state before Load has run would show
    // Unknown although an answer is stored.
    static UmpState& Get() {
        auto& s = eng::Runtime::Current().GetSubsystem<UmpState>();
        s.Load();
        return s;
    }
    std::filesystem::path File() { return eng::Runtime::Current().dataDir() / "sdk" / "ump_consent.json"; }
    void Load() {
        if (loaded) return;
        // Set before the file is opened, so a missing or unreadable file is tried once and its
        // error is not logged again on each access.
        loaded = true;
        std::ifstream in(File());
        if (!in) return;
        // The last argument turns parse exceptions off. Broken text then gives a discarded value,
        // which fails the object test below.
        Json j = Json::parse(in, nullptr, false);
        if (!j.is_object()) {
            eng::LogError("Consent store cannot be read; asking again");
            return;
        }
        std::string st = j.value("status", ""), ch = j.value("choice", "");
        if (st == "obtained") status = ConsentStatus::Obtained;
        else if (st == "not_required") status = ConsentStatus::NotRequired;
        else if (st == "required") status = ConsentStatus::Required;
        choice = ch == "personalized" ? ConsentChoice::Personalized
                 : ch == "non_personalized" ? ConsentChoice::NonPersonalized : ConsentChoice::None;
    }
    void Save() {
        std::string why;
        const std::string text = Json{{"status", StatusName(status)}, {"choice", ChoiceName(choice)}}.dump() + '\n';
        // A failed write is only logged. The answer still holds in memory for this run, but the
        // next run will not find it.
        if (!eng::WriteFileAtomically(File(), text, why)) eng::LogError("Consent store cannot be written: " + why);
    }
    void Finish(std::optional<FormError> error) {
        // The callback is moved out and the form marked closed before the call, because the
        // callback may open another form. Clearing these afterwards would wipe that new form's
        // state. The explicit null is needed since a moved-from std::function has an unspecified
        // value.
        auto cb = std::move(pending);
        pending = nullptr;
        formShowing = false;
        if (cb) cb(error);
    }
    void DrawForm(eng::DebugGui& gui) {
        // The drawing callback stays registered after the form closes, so this test is what hides
        // it.
        if (!formShowing) return;
        float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
        eng::DebugStyle style;
        // Text grows with the window but never drops below 14: a height of 1080 gives 49, while
        // 240 would give 10 and is raised to 14.
        style.fontSize = std::max(14, static_cast<int>(h / 22));
        gui.Box({w * 0.1f, h * 0.2f, w * 0.8f, h * 0.6f}, eng::Color(0.95f, 0.95f, 0.95f, 0.98f));
        eng::DebugStyle dark = style;
        dark.textColor = eng::Color::black;
        gui.Label({w * 0.1f, h * 0.25f, w * 0.8f, h * 0.1f}, "This game asks for your consent to use your data", dark);
        gui.Label({w * 0.1f, h * 0.35f, w * 0.8f, h * 0.1f}, "to show personalised ads.", dark);
        if (gui.Button({w * 0.15f, h * 0.6f, w * 0.3f, h * 0.1f}, "Consent", style)) ConsentForm::Answer(true);
        if (gui.Button({w * 0.55f, h * 0.6f, w * 0.3f, h * 0.1f}, "Do not consent", style)) ConsentForm::Answer(false);
    }
};

SdkHub& Hub() { return SdkHub::Get(); }
}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters& request, FormCallback onUpdated) {
    auto& s = UmpState::Get();
    Json cfg = Hub().Section(kSdk);
    Hub().Record(kSdk, "call", "ConsentInformation.Update",
                 {{"underAge", request.TagForUnderAgeOfConsent},
                  {"debugGeography", static_cast<int>(request.ConsentDebugSettings.DebugGeography)}});
    bool online = Hub().Online();
    std::string error = common::Text(cfg, "updateError", "");
    bool required = common::Flag(cfg, "required", false);
    // The debug geography overrides the profile's flag in both directions; Disabled leaves the
    // flag as read.
    if (request.ConsentDebugSettings.DebugGeography == DebugGeography::EEA) required = true;
    if (request.ConsentDebugSettings.DebugGeography == DebugGeography::NotEEA) required = false;
    // The platform answers on the game's thread at a later frame.
    Hub().Post(common::Number(cfg, "latency", 0.5), [&s, online, error, required, onUpdated] {
        std::optional<FormError> e;
        // Being offline takes precedence over a scripted error. Either one leaves the stored
        // status alone, and so does an Obtained status: a later update never turns a given answer
        // back into Required or NotRequired.
        if (!online) e = FormError{2, "Network error: the consent information could not be updated"};
        else if (!error.empty()) e = FormError{1, error};
        else if (s.status != ConsentStatus::Obtained) {
            s.status = required ? ConsentStatus::Required : ConsentStatus::NotRequired;
            s.Save();
        }
        Hub().Record(kSdk, "callback", "ConsentInformation.Updated",
                     {{"error", e ? e->Message : ""}, {"status", StatusName(s.status)}});
        if (onUpdated) onUpdated(e);
    });
}

bool ConsentInformation::CanRequestAds() {
    // Reads the stored status, so an answer from an earlier run counts even before Update or after
    // it failed. Unknown and Required both give false.
    auto s = UmpState::Get().status;
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}
ConsentStatus ConsentInformation::GetConsentStatus() { return UmpState::Get().status; }
ConsentChoice ConsentInformation::GetConsentChoice() { return UmpState::Get().choice; }
bool ConsentInformation::IsConsentFormAvailable() { return UmpState::Get().status != ConsentStatus::Unknown; }
void ConsentInformation::Reset() {
    Hub().Record(kSdk, "call", "ConsentInformation.Reset");
    auto& s = UmpState::Get();
    s.status = ConsentStatus::Unknown;
    s.choice = ConsentChoice::None;
    s.Save();
}

// Callers must first check that no form is showing, because the pending callback is replaced here
// without being run.
static void ShowForm(FormCallback onDismissed, const char* name) {
    auto& s = UmpState::Get();
    if (!s.panelToken) s.panelToken = eng::DebugPanel::Get().Add([&s](eng::DebugGui& gui) { s.DrawForm(gui); });
    Hub().Record(kSdk, "callback", name, {{"shown", true}});
    s.formShowing = true;
    s.pending = std::move(onDismissed);
    Json cfg = Hub().Section(kSdk);
    std::string answer = common::Text(cfg, "answer", "personalized");
    if (answer == "personalized" || answer == "non_personalized") {
        uint64_t gen = ++s.formGeneration;
        bool yes = answer == "personalized";
        Hub().Post(common::Number(cfg, "formLatency", 2.0), [&s, gen, yes] {
            // The player may press a button before the scripted answer is due. If form 1 is
            // answered after 1 s and form 2 opens at 1.5 s, the post due at 2 s holds generation
            // 1, sees 2 and leaves the new form alone.
            if (s.formShowing && s.formGeneration == gen) ConsentForm::Answer(yes);
        });
    } else if (answer == "dismiss") {
        Hub().Post(common::Number(cfg, "formLatency", 2.0), [&s] {
            if (!s.formShowing) return;
            Hub().Record(kSdk, "callback", "ConsentForm.Dismissed", {{"answered", false}});
            // A dismissal reports no error and changes neither status nor choice. The callback
            // gets the same empty value as after an answer, so the caller must read the consent
            // status to tell them apart.
            s.Finish(std::nullopt);
        });
    }  // "wait": the player answers on the form
}

void ConsentForm::LoadAndShowConsentFormIfRequired(FormCallback onDismissed) {
    auto& s = UmpState::Get();
    Hub().Record(kSdk, "call", "ConsentForm.LoadAndShowConsentFormIfRequired");
    // Unknown also ends here, so without a stored Required status or a successful Update no form
    // appears. The callback still runs, without an error, so a caller waiting on it can go on.
    if (s.status != ConsentStatus::Required) {
        Hub().Post(0, [onDismissed] {
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    // The second caller gets error 3 through its own callback; the pending callback of the form on
    // screen is untouched.
    if (s.formShowing) {
        Hub().Post(0, [onDismissed] {
            if (onDismissed) onDismissed(FormError{3, "A consent form is already showing"});
        });
        return;
    }
    ShowForm(std::move(onDismissed), "ConsentForm.Shown");
}

// Opens whatever the status is, which lets a player who has already answered change the choice.
void ConsentForm::ShowPrivacyOptionsForm(FormCallback onDismissed) {
    Hub().Record(kSdk, "call", "ConsentForm.ShowPrivacyOptionsForm");
    if (UmpState::Get().formShowing) return;
    ShowForm(std::move(onDismissed), "PrivacyOptionsForm.Shown");
}

bool ConsentForm::Showing() { return UmpState::Get().formShowing; }

void ConsentForm::Answer(bool personalized) {
    auto& s = UmpState::Get();
    // Makes a second press or a late scripted answer harmless: once the form is closed, the stored
    // choice can't be changed from here.
    if (!s.formShowing) return;
    s.status = ConsentStatus::Obtained;
    s.choice = personalized ? ConsentChoice::Personalized : ConsentChoice::NonPersonalized;
    // Status and choice are set and saved before Finish, so a callback that asks CanRequestAds
    // already sees the new answer.
    s.Save();
    Hub().Record(kSdk, "callback", "ConsentForm.Dismissed", {{"answered", true}, {"choice", ChoiceName(s.choice)}});
    s.Finish(std::nullopt);
}

}  // namespace sdk::ump
