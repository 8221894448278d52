/*
 * Builds the home scene in code: the garage room with its camera rig, the home screens and the
 * music, all wired to one HomeSceneController. Each Build function makes a screen's objects, puts
 * the controller on the root, fills the controller's fields and returns it for BuildHome to store.
 * The home menu, garage, map and shop roots are left inactive, so nothing of them shows until a
 * controller turns them on. Clicks reach the controllers through OnClick. Object names matter as
 * well as fields, since HomeAutoPlayer finds its buttons by path, such as
 * HomeCanvas/HomeMenu/PlayButton.
 */
#include "content/frontend/HomeScene.hpp"

#include <string>

#include "content/Boot.hpp"
#include "content/FoundationContent.hpp"
#include "content/ServicesContent.hpp"
#include "content/UiElements.hpp"
#include "content/track/TrackLevels.hpp"
#include "content/vehicle/VehicleMeshes.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/audio/SFXClipVariant.hpp"
#include "game/foundation/ui/UIAnimationCanvasGroup.hpp"
#include "game/frontend/CurrencyPanelUIController.hpp"
#include "game/frontend/GarageCameraController.hpp"
#include "game/frontend/GarageController.hpp"
#include "game/frontend/GarageUIController.hpp"
#include "game/frontend/HomeMenuUIController.hpp"
#include "game/frontend/HomeSceneController.hpp"
#include "game/frontend/LoadingUIController.hpp"
#include "game/frontend/ShopUIController.hpp"
#include "game/frontend/map/LevelUIFrame.hpp"
#include "game/frontend/map/MapUIController.hpp"
#include "game/frontend/map/ModeUIFrame.hpp"

namespace content {
using namespace eng;

namespace {
const Color kPanel{0.10f, 0.12f, 0.20f, 0.92f};
const Color kGreen{0.15f, 0.65f, 0.30f, 1};
const Color kBlue{0.15f, 0.40f, 0.85f, 1};
const Color kGrey{0.30f, 0.30f, 0.34f, 1};

// Positions and sizes on such a canvas are in units of a 1920 x 1080 screen, whatever the real one
// is. The order decides which canvas lies on top: the home screens use 10, the currency panel and
// shop 20, the loading canvas 100.
SceneObject* ScreenCanvas(const char* name, int order, Transform* parent = nullptr) {
    auto* o = SceneObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    auto* canvas = o->AddComponent<Canvas>();
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = order;
    return o;
}

RectTransform* Stretch(const char* name, Transform& parent) {
    auto* o = SceneObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    // Anchors on opposite corners make the size a difference from the parent's, so a size delta of
    // 0 fills the parent exactly and follows it when it is resized.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});  // a new rectangle keeps its object's place, which is not the centre here
    return rt;
}

// The anchor is a fraction of the parent and the position an offset from that point: {1, 1} with
// {-420, -70} lies left of and below the top right corner.
Image* Panel(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size, Color color) {
    auto* image = Element(name, parent, anchor, position, size)->sceneObject().AddComponent<Image>();
    image->color = color;
    return image;
}

Text* Label(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size,
            const std::string& caption, int fontSize) {
    auto* text = Element(name, parent, anchor, position, size)->sceneObject().AddComponent<Text>();
    text->text = caption;
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white;
    // Captions lie over buttons and tiles; without this the text itself would be a target for the
    // press meant for what is under it.
    text->raycastTarget = false;
    return text;
}

template <class UI>
void OnClick(Button* button, UI* ui, void (UI::*step)()) {
    // The button keeps a Ref, not the bare pointer, and looks the controller up at each click;
    // once the controller is gone the click does nothing.
    Ref<UI> self(ui);
    button->onClick.Add([self, step] {
        if (auto* u = self.Get()) (u->*step)();
    });
}

std::shared_ptr<Material> GreyScale() {
    // One material shared by the mode and level tiles and kept for the whole run. Changing a
    // property on it would change each tile that is drawn with it, so per-tile looks must not be
    // set here.
    static auto material = std::make_shared<Material>("UI/Grayscale");
    return material;
}

// --- the garage room: a floor, a back wall, a stand and the camera rig ---
GarageController* BuildGarageRoom(HomeSceneController& home) {
    auto box = vehiclemeshes::Box();
    // Makes one coloured box of the room. The mesh is shared and sized by the object's scale,
    // while the material is new for each call, so the parts can differ in colour.
    auto solid = [&](const char* name, Color color, Vector3 position, Vector3 scale) {
        auto* o = SceneObject::Create(name);
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->sharedMesh = box;
        auto m = std::make_shared<Material>("Standard");
        m->SetColor(color);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        o->AddComponent<BoxCollider>();  // the shown car stands on it
        return o;
    };
    // With a centred one-unit box, a height of 0.1 placed at y = -0.05 puts the floor's top at
    // exactly y = 0. The stand, as high but placed at 0.05, then reaches from 0 to 0.1.
    solid("Floor", Color(0.22f, 0.23f, 0.26f, 1), {0, -0.05f, 0}, {14, 0.1f, 14});
    solid("BackWall", Color(0.35f, 0.37f, 0.42f, 1), {0, 3, 5}, {14, 6, 0.2f});
    solid("LeftWall", Color(0.30f, 0.32f, 0.37f, 1), {-6, 3, 0}, {0.2f, 6, 14});
    auto* stand = solid("Stand", Color(0.55f, 0.55f, 0.60f, 1), {0, 0.05f, 0}, {4.5f, 0.1f, 4.5f});

    auto* sun = SceneObject::Create("Light");
    sun->transform().SetRotation(Quat::Euler(50, -30, 0));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;

    // Pivot at the car, bob under it, the camera at the pose's distance.
    auto* pivot = SceneObject::Create("CameraPivot");
    pivot->transform().SetPosition({0, 0.8f, 0});
    auto* rig = pivot->AddComponent<GarageCameraController>();
    auto* bob = SceneObject::Create("CameraBob", &pivot->transform());
    auto* cameraObject = SceneObject::Create("Main Camera", &bob->transform());
    cameraObject->tag = "MainCamera";
    // The rig gets the camera itself while the home controller below gets the bob above it. Being
    // two levels of one hierarchy, the two movements add up; given the same transform, one would
    // overwrite the other.
    rig->cameraTransform = &cameraObject->transform();
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.12f, 0.13f, 0.16f, 1);
    camera->fieldOfView = 50;
    home.cameraTransform = &bob->transform();

    auto* garage = SceneObject::Create("GarageController")->AddComponent<GarageController>();
    garage->garageCamera = rig;
    (void)stand;
    // An object of its own at y = 0.1, the top of the stand. The garage is given this and not the
    // stand's box, whose scale of 4.5, 0.1, 4.5 would pass on to anything parented to it.
    auto* spot = SceneObject::Create("CarSpot");
    spot->transform().SetPosition({0, 0.1f, 0});
    garage->stand = spot;
    return garage;
}

HomeMenuUIController* BuildHomeMenu(Transform& canvas) {
    // The names HomeMenu and PlayButton are part of the path the automated player searches for,
    // and it also reads this root's active state to tell that it is home again.
    auto* root = Stretch("HomeMenu", canvas);
    auto* menu = root->sceneObject().AddComponent<HomeMenuUIController>();
    Label("Title", root->transform(), {0.5f, 1}, {0, -150}, {1200, 120}, "BRONTIX", 96);
    OnClick(TextButton("PlayButton", root->transform(), {1, 0}, {-260, 250}, {380, 150}, kGreen, "PLAY", 64), menu,
            &HomeMenuUIController::PlayClicked);
    OnClick(TextButton("GarageButton", root->transform(), {0, 0}, {240, 140}, {340, 120}, kBlue, "GARAGE", 48), menu,
            &HomeMenuUIController::GarageClicked);
    root->sceneObject().SetActive(false);
    return menu;
}

GarageUIController* BuildGarageScreen(Transform& canvas) {
    auto* root = Stretch("GarageUI", canvas);
    auto* garage = root->sceneObject().AddComponent<GarageUIController>();
    Label("Title", root->transform(), {0.5f, 1}, {0, -150}, {1200, 100}, "GARAGE", 72);
    // PLAY and READY have the same place and size, so just one of them should be active at a time;
    // the controller gets both objects below to switch between them. READY runs the same
    // BackClicked as the BACK button.
    auto* play = TextButton("PlayButton", root->transform(), {1, 0}, {-260, 250}, {380, 150}, kGreen, "PLAY", 64);
    OnClick(play, garage, &GarageUIController::PlayClicked);
    auto* ready = TextButton("ReadyButton", root->transform(), {1, 0}, {-260, 250}, {380, 150}, kBlue, "READY", 64);
    OnClick(ready, garage, &GarageUIController::BackClicked);
    OnClick(TextButton("BackButton", root->transform(), {0, 1}, {130, -130}, {180, 110}, kGrey, "BACK", 40), garage,
            &GarageUIController::BackClicked);
    garage->playButton = &play->sceneObject();
    garage->readyButton = &ready->sceneObject();
    root->sceneObject().SetActive(false);
    return garage;
}

// Builds one tile of the mode choice and fills in its frame. The x is measured from the left edge
// of the row; the callers step it by 450 with tiles 420 wide, which leaves gaps of 30. The press
// goes to the map's own method for that mode, not to the frame.
ModeUIFrame* ModeTile(Transform& parent, MapUIController& map, const char* name, const char* caption, float x,
                      Color color, bool comingSoon, void (MapUIController::*select)()) {
    auto* rt = Element(name, parent, {0, 0.5f}, {x, 0}, {420, 560});
    auto* o = &rt->sceneObject();
    auto* frame = o->AddComponent<ModeUIFrame>();
    frame->rectTransform = rt;
    frame->canvasGroup = o->AddComponent<CanvasGroup>();
    auto* image = o->AddComponent<Image>();
    image->color = color;
    frame->mainImage = image;
    frame->grayScaleMaterial = GreyScale();
    frame->isComingSoon = comingSoon;
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = image;
    OnClick(button, &map, select);
    Label("Name", rt->transform(), {0.5f, 1}, {0, -70}, {400, 90}, caption, 56);
    auto* progress = Element("Progress", rt->transform(), {0.5f, 0}, {0, 80}, {360, 90});
    frame->progressObject = &progress->sceneObject();
    auto* bar = Panel("Bar", progress->transform(), {0.5f, 0.5f}, {0, -25}, {340, 18}, Color(1, 1, 1, 0.8f));
    // A filled image is drawn up to a fraction of its width, so progress can be shown without
    // resizing the rectangle.
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    frame->imageProgress = bar;
    frame->textProgress = Label("Count", progress->transform(), {0.5f, 0.5f}, {0, 20}, {340, 50}, "0/0", 40);
    // Added after the picture and the progress bar, so it darkens them when shown; the LOCKED
    // caption is a separate object, not its child, and is switched by itself.
    auto* lock = Panel("Lock", rt->transform(), {0.5f, 0.5f}, {0, -40}, {400, 200}, Color(0, 0, 0, 0.55f));
    frame->lockObject = &lock->sceneObject();
    frame->textLevelUnlock = Label("Text", lock->transform(), {0.5f, 0.5f}, {0, -30}, {390, 100}, "", 30);
    auto* icon = Label("LockIcon", rt->transform(), {0.5f, 0.5f}, {0, 40}, {200, 80}, "LOCKED", 40);
    frame->lockIcon = &icon->sceneObject();
    return frame;
}

// Builds the row of level tiles for one mode, adds them to `tiles` in level order and returns the
// row's root. The `video` method is what differs between modes: the track row unlocks through
// UnlockByRewardAds, the ramp row through UnlockByRewardAdsRampMode. A count of 0 gives an empty
// row.
SceneObject* Strip(Transform& content, MapUIController& map, const char* name, const char* prefix, int count,
                   Color color, std::vector<Ref<LevelUIFrame>>& tiles, void (LevelUIFrame::*video)()) {
    auto* strip = Stretch(name, content);
    for (int i = 0; i < count; ++i) {
        // Names count from 1 and the list from 0, so Level1 is tiles[0]; the automated player
        // looks for Level1 by that name. Each tile is made at the same x of 260, and its order is
        // kept by the list, not by its place.
        auto* rt = Element(std::string("Level") + std::to_string(i + 1), strip->transform(), {0, 0.5f}, {260, 0},
                           {360, 460});
        auto* o = &rt->sceneObject();
        auto* tile = o->AddComponent<LevelUIFrame>();
        tile->rectTransform = rt;
        tile->canvasGroup = o->AddComponent<CanvasGroup>();
        auto* image = o->AddComponent<Image>();
        image->color = color;
        tile->image = image;
        tile->grayScaleMaterial = GreyScale();
        auto* button = o->AddComponent<Button>();
        button->targetGraphic = image;
        tile->button = button;
        tile->textTitle = Label("Title", rt->transform(), {0.5f, 1}, {0, -60}, {340, 70}, prefix, 44);
        auto* reward = Element("Reward", rt->transform(), {0.5f, 0.5f}, {0, 0}, {360, 200});
        tile->rewardObject = &reward->sceneObject();
        tile->textCash = Label("Cash", reward->transform(), {0.5f, 0.5f}, {-25, -65.1f}, {200, 50}, "0", 36);
        tile->textDiamond = Label("Diamond", reward->transform(), {0.5f, 0.5f}, {73.1f, -65.1f}, {200, 50}, "0", 36);
        auto* lock = Label("Lock", rt->transform(), {0.5f, 0.5f}, {0, 0}, {340, 80}, "LOCKED", 40);
        tile->lockObject = &lock->sceneObject();
        auto* ads = TextButton("VideoButton", rt->transform(), {0.5f, 0}, {0, 70}, {300, 90},
                               Color(0.90f, 0.55f, 0.10f, 1), "WATCH VIDEO", 32);
        OnClick(ads, tile, video);
        tile->adsObject = &ads->sceneObject();
        // The video button starts hidden while the LOCKED caption starts shown; the tile holds
        // both objects and can switch them.
        ads->sceneObject().SetActive(false);
        tiles.push_back(tile);
    }
    (void)map;
    // The rows start hidden but the Modes row does not, so the map first opens on the choice of
    // mode.
    strip->sceneObject().SetActive(false);
    return &strip->sceneObject();
}

// Builds the map screen: two titles, a viewport and one content rectangle that carries the mode
// row and both level rows. Only the root is shown or hidden as a whole; the parts inside are
// handed to the MapUIController one by one.
MapUIController* BuildMap(Transform& canvas) {
    auto* root = Stretch("Map", canvas);
    auto* o = &root->sceneObject();
    auto* backdrop = o->AddComponent<Image>();
    backdrop->color = kPanel;
    auto* group = o->AddComponent<CanvasGroup>();
    auto* map = o->AddComponent<MapUIController>();
    auto* fade = o->AddComponent<UIAnimationCanvasGroup>();
    // The fade runs on the group at the map's root, so the backdrop, titles and tiles go from
    // opaque to invisible together, in a quarter of a second.
    fade->canvasGroup = group;
    fade->startValue = 1;
    fade->endValue = 0;
    fade->duration = 0.25f;
    map->fadeOutAnimation = fade;
    map->canvasRectTransform = root;
    // Both titles fill the same rectangle, so they would overprint each other if shown together;
    // the map gets each as an object it can switch.
    map->titleMode = &Label("TitleMode", root->transform(), {0.5f, 1}, {0, -90}, {1200, 100}, "SELECT MODE", 64)->sceneObject();
    map->titleLevel = &Label("TitleLevel", root->transform(), {0.5f, 1}, {0, -90}, {1200, 100}, "SELECT LEVEL", 64)->sceneObject();
    auto* viewport = Stretch("Viewport", root->transform());
    map->viewportRectTransform = viewport;
    // The strips' content is pinned by its left edge: its x is the scroll.
    auto* content = SceneObject::Create("Content", &viewport->transform())->AddComponent<RectTransform>();
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetPivot({0, 0.5f});
    // Wide enough for the mode row: the last tile is centred at 1650 and 420 wide, so it ends at
    // 1860, with 45 left over. A further or wider mode tile needs a larger width here.
    content->SetSizeDelta({1905, 600});
    content->SetAnchoredPosition({0, -40});
    map->scrollContent = content;
    // The rows stretch over the content and have no scroll of their own; moving the content's x
    // moves whichever row is shown.
    auto* modes = Stretch("Modes", content->transform());
    map->scrollMode = &modes->sceneObject();
    const Color colours[] = {Color(0.85f, 0.30f, 0.20f, 1), Color(0.20f, 0.55f, 0.85f, 1),
                             Color(0.30f, 0.70f, 0.35f, 1), Color(0.75f, 0.45f, 0.85f, 1)};
    // The two flags set to true mark FREE and RACE as coming soon; their tiles are still built and
    // wired to a select method like the others.
    map->frameModes = {
        ModeTile(modes->transform(), *map, "TrackMode", "TRACK", 300, colours[0], false, &MapUIController::SelectTrackMode),
        ModeTile(modes->transform(), *map, "RampMode", "RAMP", 750, colours[1], false, &MapUIController::SelectRampMode),
        ModeTile(modes->transform(), *map, "FreeMode", "FREE", 1200, colours[2], true, &MapUIController::SelectFreeMode),
        ModeTile(modes->transform(), *map, "RaceMode", "RACE", 1650, colours[3], true, &MapUIController::SelectRaceMode),
    };
    // One tile is made per level description, so the rows follow the level lists without a number
    // to keep in step here.
    const int tracks = static_cast<int>(TrackLevelDescriptions(BrontixMode::Track).size());
    const int ramps = static_cast<int>(TrackLevelDescriptions(BrontixMode::Ramp).size());
    map->scrollTrack = Strip(content->transform(), *map, "TrackStrip", "TRACK", tracks, colours[0],
                             map->levelFrameTracks, &LevelUIFrame::UnlockByRewardAds);
    map->scrollRamp = Strip(content->transform(), *map, "RampStrip", "TRACK", ramps, colours[1], map->levelFrameRamps,
                            &LevelUIFrame::UnlockByRewardAdsRampMode);
    OnClick(TextButton("BackButton", root->transform(), {0, 1}, {130, -90}, {180, 110}, kGrey, "BACK", 40), map,
            &MapUIController::HideButtonClicked);
    o->SetActive(false);
    return map;
}

CurrencyPanelUIController* BuildCurrencyPanel(Transform& canvas) {
    auto* rt = Element("CurrencyPanel", canvas, {1, 1}, {-420, -70}, {760, 100});
    auto* o = &rt->sceneObject();
    auto* panel = o->AddComponent<CurrencyPanelUIController>();
    panel->canvasGroup = o->AddComponent<CanvasGroup>();
    // The backing comes before its text: later siblings are drawn over earlier ones, and the other
    // order would hide the number.
    Panel("CashBack", rt->transform(), {0, 0.5f}, {170, 0}, {320, 80}, kPanel);
    panel->textCash = Label("Cash", rt->transform(), {0, 0.5f}, {170, 0}, {300, 80}, "0", 44);
    Panel("DiamondBack", rt->transform(), {0, 0.5f}, {510, 0}, {260, 80}, kPanel);
    panel->textDiamond = Label("Diamond", rt->transform(), {0, 0.5f}, {510, 0}, {240, 80}, "0", 44);
    OnClick(TextButton("PlusButton", rt->transform(), {1, 0.5f}, {-50, 0}, {80, 80}, kGreen, "+", 56), panel,
            &CurrencyPanelUIController::Add);
    panel->textCash->color = Color(1.0f, 0.85f, 0.3f, 1);
    panel->textDiamond->color = Color(0.5f, 0.9f, 1.0f, 1);
    // Comes last, when both texts it could write to are in place; before that the fields are not
    // yet set.
    panel->UpdateData();
    return panel;
}

ShopUIController* BuildShop(Transform& canvas) {
    auto* root = Stretch("Shop", canvas);
    root->sceneObject().AddComponent<Image>()->color = kPanel;
    auto* shop = root->sceneObject().AddComponent<ShopUIController>();
    Label("Title", root->transform(), {0.5f, 0.5f}, {0, 60}, {1200, 100}, "SHOP", 72);
    Label("Soon", root->transform(), {0.5f, 0.5f}, {0, -40}, {1200, 80}, "COMING SOON", 44);
    // The type is named because it cannot be deduced: the pointer is to a ShopUIController, but
    // Hide belongs to BaseUIController. Naming the base makes the pointer convert to it.
    OnClick<BaseUIController>(TextButton("CloseButton", root->transform(), {0, 1}, {130, -90}, {180, 110}, kGrey, "BACK", 40),
                              shop, &BaseUIController::Hide);
    root->sceneObject().SetActive(false);
    return shop;
}

void BuildHome(Scene&) {
    BuildBootServices();  // once per run: a second visit home adds nothing twice

    // Made before the room, since BuildGarageRoom writes the bob's transform into it. The
    // remaining fields are filled as each part is built.
    auto* home = SceneObject::Create("HomeSceneController")->AddComponent<HomeSceneController>();
    home->garageController = BuildGarageRoom(*home);

    auto* music = SceneObject::Create("Music");
    auto* source = music->AddComponent<AudioSource>();
    source->loop = true;
    // The source has no clip of its own here; the clips go to the SFXClipVariant, which is also
    // given the source.
    source->playOnAwake = false;
    source->outputAudioMixerGroup = AudioMaster::GetInstance().GetAudioMixerGroup(AudioGroup::Music);
    auto* variant = music->AddComponent<SFXClipVariant>();
    variant->audioSource = source;
    for (const char* clip : {"music_garage", "music_track"})
        if (auto* c = Resources::Load<AudioClip>(clip)) variant->audioClips.push_back(c);
    home->musicAudioSource = variant;

    auto* canvas = ScreenCanvas("HomeCanvas", 10);
    home->homeMenuUIController = BuildHomeMenu(canvas->transform());
    home->garageUIController = BuildGarageScreen(canvas->transform());
    home->mapUIController = BuildMap(canvas->transform());
    // A second canvas above the home one keeps the currency in sight over the menu, garage and
    // map. The shop is added to it after the panel, so when open it covers the panel as well as
    // the home screens.
    auto* panelCanvas = ScreenCanvas("CurrencyCanvas", 20);
    BuildCurrencyPanel(panelCanvas->transform());
    home->shopUIController = BuildShop(panelCanvas->transform());
}
}  // namespace

// Makes the loading screen as a template, not as an object of the scene being built. The lookup by
// name makes further calls do nothing, so it can be asked for again. Its order of 100 puts it over
// the other canvases built here.
void InstallLoadingCanvas() {
    if (Templates::Find(LoadingUIController::canvasTemplateName)) return;
    auto* tpl = Templates::Create(LoadingUIController::canvasTemplateName);
    tpl->AddComponent<RectTransform>();
    auto* canvas = tpl->AddComponent<Canvas>();
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 100;
    tpl->AddComponent<CanvasGroup>();
    auto* backdrop = Stretch("Backdrop", tpl->transform());
    backdrop->sceneObject().AddComponent<Image>()->color = Color(0.05f, 0.05f, 0.08f, 1);
    Panel("LogoBack", tpl->transform(), {0.5f, 0.5f}, {0, 40}, {900, 180}, Color(0.2f, 0.2f, 0.25f, 1));
    // The orange logo lies exactly over the grey one and is drawn from one side up to its fill
    // amount; the grey shows where it is not yet filled, which makes the pair a progress bar with
    // the name on top.
    auto* logo = Panel("Logo", tpl->transform(), {0.5f, 0.5f}, {0, 40}, {900, 180}, Color(0.95f, 0.45f, 0.10f, 1));
    logo->type = Image::Type::Filled;
    logo->fillMethod = Image::FillMethod::Horizontal;
    Label("Name", tpl->transform(), {0.5f, 0.5f}, {0, 40}, {900, 180}, "BRONTIX", 110);
    Label("Loading", tpl->transform(), {0.5f, 0}, {0, 120}, {900, 80}, "LOADING...", 44);
}

// Index 0 and both names lead to the same builder, so loading by either name gives the same scene.
void RegisterHomeScene() {
    SceneManager::Register(0, "Home", BuildHome);
    SceneManager::RegisterNamed("Garage", BuildHome);  // its former name
}

}  // namespace content
