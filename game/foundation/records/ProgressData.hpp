#pragma once

// Best results of the player record.
class ProgressData {
public:
    float recordedHighestHeight = 0;  // best Fly height

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("recordedHighestHeight", self.recordedHighestHeight);
    }
};
