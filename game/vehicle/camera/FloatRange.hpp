/*
 * Holds two plain limits; nothing here keeps min below max.
 */
#pragma once

struct FloatRange {
    float min = 0;
    float max = 0;
};
