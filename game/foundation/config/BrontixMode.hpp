/*
 * Numbers the play modes; the default GameServices prints this number in its click log line.
 */
#pragma once

enum class BrontixMode { Track = 0, Ramp = 1, Fly = 2, Free = 3, Race = 4 };
