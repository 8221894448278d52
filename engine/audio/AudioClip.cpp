/*
 * Builds clips and copies interleaved samples in and out of them. Offsets count frames while spans
 * and the buffer count single floats, so both accessors scale the offset by the channel count
 * before checking the range, and a request that does not fit fails whole, with nothing copied.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace eng {

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 0 || channels < 1 || frequency < 1) {
        LogError("AudioClip " + name + ": length, channels and frequency must be positive");
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::move(name);
    auto data = std::make_shared<AudioClipData>();
    data->channels = channels;
    data->frequency = frequency;
    data->samples.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.f);
    clip->data_ = std::move(data);
    return clip;
}

float AudioClip::length() const {
    return data_->frequency > 0 ? static_cast<float>(samples()) / static_cast<float>(data_->frequency) : 0.f;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    // The clamp keeps a negative offset from wrapping to a huge size_t; the test below still
    // rejects it. With 2 channels, offset 100 starts at float 200, so 50 floats of data need a
    // buffer of at least 250.
    size_t start = static_cast<size_t>(std::max(0, offsetSamples)) * static_cast<size_t>(channels());
    if (offsetSamples < 0 || start + data.size() > data_->samples.size()) {
        LogError("AudioClip " + name + ": SetData does not fit the clip");
        return false;
    }
    // Copy on write: voices that already play keep their samples.
    auto copy = std::make_shared<AudioClipData>(*data_);
    std::copy(data.begin(), data.end(), copy->samples.begin() + static_cast<std::ptrdiff_t>(start));
    data_ = std::move(copy);
    return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    size_t start = static_cast<size_t>(std::max(0, offsetSamples)) * static_cast<size_t>(channels());
    if (offsetSamples < 0 || start + data.size() > data_->samples.size()) {
        LogError("AudioClip " + name + ": GetData reads past the clip");
        return false;
    }
    std::copy_n(data_->samples.begin() + static_cast<std::ptrdiff_t>(start), data.size(), data.begin());
    return true;
}

}  // namespace eng
