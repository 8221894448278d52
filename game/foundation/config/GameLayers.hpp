#pragma once
#include <cstdint>

// The one table of the game's layers. The engine names the first five itself; the game adds its own
// from 8 up. Content calls Register() once at start-up so name look-ups (LayerMask::NameToLayer,
// GetMask) find them; the numbers below hold with or without it.
struct GameLayers {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;  // "Ignore Raycast": race AI detector and brake zones
    static constexpr int Water = 4;          // the sea and water volumes; ground for the walking character
    static constexpr int UI = 5;
    static constexpr int Track = 8;      // track pieces (ground for cars and the character)
    static constexpr int Camera = 9;     // the chase camera's anti-clip probe: meets walls, not cars or volumes
    static constexpr int Ground = 10;    // terrain and flat ground around the tracks
    static constexpr int Vehicle = 11;   // car bodies and their colliders
    static constexpr int CarVolume = 20; // the AI lateral-offset rays hit these
    static constexpr int Depth = 12;     // what the depth camera draws

    struct Entry {
        int layer;
        const char* name;
    };
    static constexpr Entry kNames[] = {
        {Default, "Default"}, {TransparentFX, "TransparentFX"}, {IgnoreRaycast, "Ignore Raycast"},
        {Water, "Water"},     {UI, "UI"},                       {Track, "Track"},     {Camera, "Camera"},
        {Ground, "Ground"},   {Vehicle, "Vehicle"},             {Depth, "Depth"},
        {CarVolume, "CarVolume"},
    };

    static constexpr uint32_t Bit(int layer) { return 1u << layer; }
    // What a car counts as road: its wheels and down-force ray look for these.
    static constexpr uint32_t DrivableMask = (1u << Default) | (1u << Track) | (1u << Ground);

    // Names the layers in the engine's table; safe to call more than once.
    static void Register();
};
