/*
 * Builds the car and truck templates, paints placeholder pictures and synthesises the sounds, all
 * in code. One price table drives the cars, the trucks and the car icons, so a new row adds all
 * three. Pictures and sounds are registered under names, and those names are the only link to the
 * code that loads them. A separate function creates the save handler and frame rate objects in a
 * scene.
 */
#include "content/FoundationContent.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/vehicle/TruckContent.hpp"
#include "content/vehicle/VehicleContent.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "game/foundation/config/CarCommonData.hpp"
#include "game/foundation/config/CarCustomizeKeeper.hpp"
#include "game/foundation/config/NamedAsset.hpp"
#include "game/foundation/records/SerializeEventHandler.hpp"
#include "game/foundation/config/TargetFramerate.hpp"

namespace content {
namespace {

// Price of one car or truck. Each row of the table sets at most one of the three amounts, and all
// zeros means free. The number also forms the names, such as "CarIcon_7" and "car_7".
struct CarPrice {
    int number;
    int cash;
    int diamond;
    int ads;
};
// Four cars are free (the default cars); the rest cost cash, diamonds or rewarded videos.
constexpr CarPrice kCarPrices[] = {
    {1, 2000, 0, 0},  {2, 3000, 0, 0}, {3, 4000, 0, 0}, {4, 0, 50, 0},  {5, 5000, 0, 0},
    {6, 0, 0, 3},     {7, 6000, 0, 0}, {8, 0, 80, 0},   {9, 0, 0, 0},   {10, 0, 0, 0},
    {11, 0, 0, 0},    {12, 0, 0, 0},   {13, 8000, 0, 0}, {14, 0, 0, 5},
};

void AddPrices(eng::SceneObject& car, const CarPrice& price) {
    auto* data = car.AddComponent<CarCommonData>();
    data->name = "Car " + std::to_string(price.number);
    data->priceCash = price.cash;
    data->priceDiamond = price.diamond;
    data->priceAds = price.ads;
    // Has to match the name AddPictures registers the icon under.
    data->frameIcon = NamedAsset<eng::Sprite>::Load("CarIcon_" + std::to_string(price.number));
}

// The car itself comes from the vehicle content; the foundation adds its customisation and prices.
void BuildCar(const CarPrice& price) {
    eng::SceneObject* car = BuildCarTemplate(price.number);
    car->AddComponent<CarCustomizeKeeper>();
    AddPrices(*car, price);
}

void BuildTrucks() {
    // Trucks carry car ids too, so they live under their own root.
    InstallTruckAssets();
    eng::SceneObject* trucks = eng::Templates::Create("Trucks");
    for (const auto& price : kCarPrices) {
        eng::SceneObject* truck = eng::SceneObject::Create("car_" + std::to_string(price.number), &trucks->transform());
        // Inactive like every template, so a copy is set up before it wakes.
        truck->SetActive(false);
        BuildTruckTemplate(*truck, price.number);
        AddPrices(*truck, price);
    }
}

// --- placeholder pictures ---
std::shared_ptr<eng::Texture2D> Paint(const std::string& name, int width, int height,
                                      const std::function<eng::Color(int x, int y)>& colour) {
    auto texture = std::make_shared<eng::Texture2D>(width, height);
    texture->name = name;
    std::vector<eng::Color> pixels;
    pixels.reserve(static_cast<size_t>(width * height));
    // Row by row with x running fastest, so pixel (x, y) lands at index y * width + x.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(colour(x, y));
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

void AddSprite(const std::string& name, std::shared_ptr<eng::Texture2D> texture) {
    auto sprite = eng::Sprite::Create(std::move(texture));
    sprite->name = name;
    NamedAsset<eng::Sprite>::Register(name, std::move(sprite));
}

// Spreads `of` hues evenly round the colour wheel: Hue(7, 14) is 0.5, a cyan. The casts matter, as
// integer division would give 0 for every i below `of`.
eng::Color Hue(int i, int of) { return eng::Color::HSVToRGB(static_cast<float>(i) / static_cast<float>(of), 0.7f, 0.9f); }

void AddPictures() {
    for (const auto& price : kCarPrices) {
        std::string name = "CarIcon_" + std::to_string(price.number);
        eng::Color body = Hue(price.number, 14);
        // The first 12 of the 32 rows are grey, the rest the car's colour.
        AddSprite(name, Paint(name, 32, 32, [&](int, int y) { return y < 12 ? eng::Color::gray : body; }));
    }
    // Decals: stripes of a different width each, white on clear so the decal colour tints them.
    for (int i = 1; i <= 6; ++i) {
        std::string name = "Decal_0" + std::to_string(i);
        NamedAsset<eng::Texture>::Register(name, Paint(name, 64, 64, [i](int x, int) {
                                               // Stripes are 2 * i pixels wide, starting with a
                                               // clear one: for i = 3, x 0 to 5 is clear, 6 to 11
                                               // white, and so on.
                                               return (x / (2 * i)) % 2 ? eng::Color::white : eng::Color::clear;
                                           }));
    }
    // Flags: three bands.
    for (int i = 1; i <= 10; ++i) {
        std::string name = (i < 10 ? "Flag_0" : "Flag_") + std::to_string(i);
        eng::Color bands[3] = {Hue(i, 10), eng::Color::white, Hue(i + 5, 10)};
        // Integer division picks the band: rows 0 to 10 give 0, 11 to 21 give 1, 22 to 31 give 2,
        // so the index stays inside the array.
        AddSprite(name, Paint(name, 48, 32, [&](int, int y) { return bands[y * 3 / 32]; }));
    }
}

// --- synthesised sounds ---
constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

// Renders a mono clip by calling `sample` once per frame with the time in seconds and the clip's
// length; 4 seconds make 176400 frames. Nothing is clamped here, so each generator scales its own
// peak to stay below 1.
void AddClip(const std::string& name, double seconds, double (*sample)(double t, double length)) {
    int frames = static_cast<int>(seconds * kRate);
    auto clip = eng::AudioClip::Create(name, frames, 1, kRate);
    std::vector<float> pcm(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) pcm[static_cast<size_t>(i)] = static_cast<float>(sample(double(i) / kRate, seconds));
    clip->SetData(pcm, 0);
    eng::Runtime::Current().resources().Add(name, std::move(clip));
}

// The decay brings the tone to under a thousandth of its level by the end of the 0.04 s clip, so
// it does not break off audibly.
double Click(double t, double) { return std::sin(kTau * 1800 * t) * std::exp(-t * 180) * 0.6; }

double PopupShow(double t, double length) {
    // The pitch is multiplied by t again in the phase, so the tone heard climbs faster than this
    // value, from 600 to about 1800 Hz.
    double pitch = 600 + 600 * t / length;  // a short rising chirp
    // The half sine is zero at both ends, so the sound starts and stops without a click.
    return std::sin(kTau * pitch * t) * std::sin(M_PI * t / length) * 0.4;
}

// Loops seamlessly: every partial completes whole cycles over the clip.
double ChordLoop(double t, double length, const double (&notes)[3]) {
    double v = 0;
    // Rounds each note to a whole number of cycles: 277.2 Hz over 4 s is 1108.8 cycles, rounded to
    // 1109, which plays as 277.25 Hz.
    for (double hz : notes) v += std::sin(kTau * std::round(hz * length) / length * t);
    // Four swells per clip, between 0.2 and 1 of full volume; being a whole number, they also meet
    // at the loop point.
    double beat = 0.6 + 0.4 * std::cos(kTau * 4 / length * t);
    return v / 3 * beat * 0.3;
}
double GarageMusic(double t, double length) {
    static constexpr double notes[3] = {220.0, 277.2, 329.6};
    return ChordLoop(t, length, notes);
}
double TrackMusic(double t, double length) {
    static constexpr double notes[3] = {196.0, 246.9, 293.7};
    return ChordLoop(t, length, notes);
}

// Three rising notes, the last held.
double WinJingle(double t, double) {
    static constexpr double notes[3] = {523.3, 659.3, 784.0};
    // A new note every 0.18 s, capped at the last: t = 0.2 gives step 1, and t = 1.0 would give 5
    // but stays at 2.
    const int step = std::min(static_cast<int>(t / 0.18), 2);
    const double local = t - step * 0.18;
    // The decay restarts with each note because it runs on `local`; the last note fades more
    // slowly, which makes it ring on.
    return std::sin(kTau * notes[step] * t) * std::exp(-local * (step == 2 ? 2.5 : 9)) * 0.45;
}

// A slow falling tone under a low rumble.
double WastedSting(double t, double length) {
    // Falls from 220 at the start to 77 at the end of the clip.
    const double pitch = 220 * std::pow(0.35, t / length);
    const double fade = std::exp(-t * 1.2);
    return (std::sin(kTau * pitch * t) * 0.5 + std::sin(kTau * 55 * t) * 0.25) * fade;
}

}  // namespace

void InstallFoundation() {
    // Comes before the cars and trucks, since AddPrices loads their icons by name.
    AddPictures();
    InstallVehicleParts();
    for (const auto& price : kCarPrices) BuildCar(price);
    BuildTrucks();

    AddClip("sfx_button_click", 0.04, Click);
    AddClip("sfx_popup_show", 0.15, PopupShow);
    AddClip("music_garage", 4.0, GarageMusic);
    AddClip("music_track", 4.0, TrackMusic);
    AddClip("sfx_win", 1.4, WinJingle);
    AddClip("sfx_wasted", 2.5, WastedSting);
}

void BuildFoundationGarage(eng::Scene&) {
    // Kept across scene loads from its creation step on, also when built outside a scene build.
    auto* object = eng::SceneObject::Create("SerializeEventHandler");
    // Inactive while the handler is added, so its dontDestroyOnLoad flag is already set when it
    // wakes on activation.
    object->SetActive(false);
    object->AddComponent<SerializeEventHandler>()->dontDestroyOnLoad = true;
    object->SetActive(true);
    eng::SceneObject::Create("TargetFramerate")->AddComponent<TargetFramerate>();
}

}  // namespace content
