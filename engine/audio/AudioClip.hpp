#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Resources.hpp"

namespace eng {

// The PCM of a clip: interleaved float samples in [-1, 1].
struct AudioClipData {
    std::vector<float> samples;
    int channels = 1;
    int frequency = 44100;

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

// A sound held in memory. Voices keep the data they started with, so changing a clip never
// pulls samples from under a voice that an output thread is mixing.
class AudioClip : public Asset {
public:
    AudioClip() : data_(std::make_shared<AudioClipData>()) {}
    // A silent clip of `lengthSamples` frames; null with an error line for impossible sizes.
    static std::unique_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

    int samples() const { return data_->frames(); }
    int channels() const { return data_->channels; }
    int frequency() const { return data_->frequency; }
    float length() const;

    // Writes interleaved samples starting at frame `offsetSamples`; false when they do not fit.
    bool SetData(std::span<const float> data, int offsetSamples);
    bool GetData(std::span<float> data, int offsetSamples) const;

    std::shared_ptr<const AudioClipData> data() const { return data_; }

private:
    std::shared_ptr<const AudioClipData> data_;
};

}  // namespace eng
