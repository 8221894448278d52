#pragma once

struct FloatRange {
    float min = 0;
    float max = 0;
};

// The same range under the name the truck camera's settings use.
using FloatRangeNew = FloatRange;
