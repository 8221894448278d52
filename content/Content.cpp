/*
 * Gathers the scene registrations and the shared set-up behind two calls. Scenes look up by name
 * what Install has made, as the walk test does with its character templates, so Install has to run
 * before a scene opens.
 */
#include "content/Content.hpp"

#include "content/AdsOverlayScene.hpp"
#include "content/AdsStandInScene.hpp"
#include "content/FoundationContent.hpp"
#include "content/ServicesContent.hpp"
#include "content/characters/CharacterContent.hpp"
#include "content/characters/WalkTestScene.hpp"
#include "content/ViewTestScene.hpp"
#include "content/frontend/HomeScene.hpp"
#include "content/track/TrackPiecesScene.hpp"
#include "content/track/TrackScene.hpp"
#include "content/vehicle/DriveTestScene.hpp"
#include "content/vehicle/RaceTestScene.hpp"
#include "content/vehicle/TruckTestScene.hpp"
#include "engine/core/Runtime.hpp"
#include "game/ads/MainThreadDispatcher.hpp"

namespace content {

// Registering need not build anything: WalkTest, for one, only hands SceneManager its name and
// build function here.
void RegisterScenes() {
    RegisterHomeScene();
    RegisterViewTestScene();
    RegisterDriveTestScene();
    RegisterRaceTestScene();
    RegisterTruckTestScene();
    RegisterTrackPiecesScene();
    RegisterAdsOverlayScenes();
    RegisterAdsStandInScenes();
    RegisterWalkTestScene();
    RegisterTrackScene();
}

void Install() {
    InstallFoundation();
    InstallCharacters();
    InstallLoadingCanvas();
    // SDK callbacks and the ad package's delays need the dispatcher before the first scene.
    Mediora::MainThreadDispatcher::Initialization();
}

}  // namespace content
