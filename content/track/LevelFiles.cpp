/*
 * Turns JSON level files into TrackLevelDescriptions and checks each value on the way.
 * ReadLevelFiles picks and sorts the files, ReadLevelFile parses one, and LevelDescriptionFromJson
 * reads its sky, layout, pieces and triggers through Fields. One error string is passed down
 * through all of them: the first problem is written to it, later reads then do nothing, and
 * ReadLevelFile logs it with the file's name. A level is either complete or dropped, and a bad
 * file does not stop the others.
 */
#include "content/track/LevelFiles.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace content {
namespace {
using nlohmann::json;
using K = TrackPieceKind;

constexpr float kStartLength = 60;  // characters wait at its start, the cars stand near its middle
constexpr float kStartWidth = 22;   // six cars abreast on the arc

// Reads optional keys of one JSON object; the first bad one is the error, named with `where`.
class Fields {
public:
    // Keeps references to the object and the error text, so both must outlive it. The text must be
    // empty at the start, since a filled one makes each read below return at once.
    Fields(const json& object, std::string where, std::string& error)
        : o_(object), where_(std::move(where)), error_(error) {}

    bool ok() const { return error_.empty(); }
    // Keeps the first error and ignores later ones. It returns false so that a reader can fail and
    // leave in one statement. With where_ as `sky: ` the text reads: sky: "sun" is not a list of
    // numbers.
    bool Fail(const std::string& key, const std::string& why) {
        if (error_.empty()) error_ = where_ + "\"" + key + "\" " + why;
        return false;
    }
    // A finite number, within [lo, hi].
    void Number(const char* key, float& out, float lo = -1e6f, float hi = 1e6f) {
        // An absent key is no error: `out` keeps the value it came with, which is how defaults
        // work. Required numbers are checked with contains() by the caller.
        if (!ok() || !o_.contains(key)) return;
        const json& v = o_[key];
        if (!v.is_number()) return void(Fail(key, "is not a number"));
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) return void(Fail(key, "is out of range"));
        out = static_cast<float>(d);
    }
    void Whole(const char* key, int& out, int lo, int hi) {
        if (!ok() || !o_.contains(key)) return;
        const json& v = o_[key];
        // Goes by how the number is written: 3 passes, 3.0 does not. The range is checked before
        // narrowing to int, so 4294967296 is refused and cannot wrap round to 0.
        if (!v.is_number_integer()) return void(Fail(key, "is not a whole number"));
        const auto n = v.get<long long>();
        if (n < lo || n > hi) return void(Fail(key, "is out of range"));
        out = static_cast<int>(n);
    }
    void Flag(const char* key, bool& out) {
        if (!ok() || !o_.contains(key)) return;
        if (!o_[key].is_boolean()) return void(Fail(key, "is not true or false"));
        out = o_[key].get<bool>();
    }
    // Takes min to max numbers, and `out` must have room for max. Entries the list does not reach
    // keep what the caller put there. Values are written one at a time, so after a failure part of
    // `out` may already be changed.
    void Floats(const char* key, float* out, size_t min, size_t max, bool required) {
        if (!ok()) return;
        if (!o_.contains(key)) {
            if (required) Fail(key, "is missing");
            return;
        }
        const json& v = o_[key];
        if (!v.is_array() || v.size() < min || v.size() > max) return void(Fail(key, "is not a list of " + std::to_string(max) + " numbers"));
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) return void(Fail(key, "is not a list of numbers"));
            out[i] = v[i].get<float>();
        }
    }
    template <class E>
    void Choice(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> names, bool required) {
        if (!ok()) return;
        if (!o_.contains(key)) {
            if (required) Fail(key, "is missing");
            return;
        }
        // A value that is not a string and a name that is not in the list end in the same error.
        // Names must match exactly, upper and lower case included.
        if (o_[key].is_string())
            for (const auto& [name, value] : names)
                if (o_[key].get<std::string>() == name) return void(out = value);
        Fail(key, "is not one of the known names");
    }

private:
    const json& o_;
    std::string where_;
    std::string& error_;
};

void ReadColor(Fields& f, const char* key, eng::Color& out) {
    // The alpha is preset to 1, so [0.2, 0.4, 0.8] reads as an opaque colour and a fourth number
    // replaces it. The result is copied out only if the whole list was good.
    float c[4] = {0, 0, 0, 1};
    f.Floats(key, c, 3, 4, true);
    if (f.ok()) out = eng::Color(c[0], c[1], c[2], c[3]);
}

bool ReadSky(const json& j, LevelSky& sky, std::string& error) {
    if (!j.is_object()) return error = "\"sky\" is missing or not an object", false;
    Fields f(j, "sky: ", error);
    ReadColor(f, "top", sky.top);
    ReadColor(f, "horizon", sky.horizon);
    ReadColor(f, "ground", sky.ground);
    // The three colours are required but the sun is not; starting from the present angles leaves
    // them unchanged when the key is absent.
    float sun[3] = {sky.sunEuler.x, sky.sunEuler.y, sky.sunEuler.z};
    f.Floats("sun", sun, 3, 3, false);
    sky.sunEuler = {sun[0], sun[1], sun[2]};
    return f.ok();
}

bool ReadLayout(const json& j, LevelLayout& l, std::string& error) {
    if (!j.is_object()) return error = "\"layout\" is not an object", false;
    Fields f(j, "layout: ", error);
    // Each key here is optional and keeps the struct's default; keys not named in this list are
    // not looked at.
    f.Number("characterBackDistance", l.characterBackDistance, 0, 60);
    f.Number("characterSpacing", l.characterSpacing, 0.5f, 10);
    f.Number("carPlaceRadius", l.carPlaceRadius, 10, 500);
    f.Number("carSpacingAngle", l.carSpacingAngle, 0.5f, 30);
    f.Number("carHorizontalPadding", l.carHorizontalPadding, 1, 10);
    f.Number("carVerticalPadding", l.carVerticalPadding, 1, 20);
    f.Number("characterHorizontalOffset", l.characterHorizontalOffset, -10, 10);
    f.Number("characterVerticalOffset", l.characterVerticalOffset, -20, 20);
    f.Number("carBackOffset", l.carBackOffset, -20, 20);
    return f.ok();
}

// Reads one trigger, whose kind decides the rest: a spin belongs to a jump piece, the other kinds
// to a distance `at` along the track. The pieces must be read already, as a spin is checked
// against them.
bool ReadTrigger(const json& j, size_t index, const std::vector<TrackPiece>& pieces, LevelTrigger& t,
                 std::string& error) {
    const std::string where = "triggers " + std::to_string(index) + ": ";
    if (!j.is_object()) return error = where + "is not an object", false;
    Fields f(j, where, error);
    using T = LevelTriggerKind;
    f.Choice("kind", t.kind,
             {{"boostPad", T::BoostPad}, {"slowdown", T::Slowdown}, {"gravityBlend", T::GravityBlend},
              {"steerHelper", T::SteerHelper}, {"spin", T::Spin}},
             true);
    if (!f.ok()) return false;
    if (t.kind == T::Spin) {
        if (!j.contains("piece")) return f.Fail("piece", "is missing");
        // The index counts the file's own pieces from 0 and may not be the last one: with 5
        // pieces, 0 to 3 are allowed. With a single piece the upper limit is -1, so no spin is
        // accepted.
        f.Whole("piece", t.piece, 0, static_cast<int>(pieces.size()) - 2);
        // ok() must come first: after a failed read t.piece has not been checked and may not be
        // used as an index.
        if (f.ok() && pieces[size_t(t.piece)].kind != K::Jump) return f.Fail("piece", "is not a jump");
        f.Choice("axis", t.axis, {{"pitch", LevelSpinAxis::Pitch}, {"yaw", LevelSpinAxis::Yaw}, {"roll", LevelSpinAxis::Roll}},
                 true);
        f.Flag("clockwise", t.clockwise);
        f.Number("turns", t.turns, 0.5f, 5);
        f.Number("timeBias", t.timeBias, -2, 2);
        f.Flag("againstCollider", t.againstCollider);
        return f.ok();
    }
    if (!j.contains("at")) return f.Fail("at", "is missing");
    f.Number("at", t.at, 0, 1e5f);
    f.Number("length", t.length, 1, 200);
    f.Number("maxSpeed", t.maxSpeed, 0, 400);
    f.Flag("active", t.active);
    if (f.ok() && t.kind == T::Slowdown && t.maxSpeed <= 0) return f.Fail("maxSpeed", "is missing or 0");
    return f.ok();
}

template <class T, class Read>
bool ReadList(const json& j, const char* key, std::vector<T>& out, std::string& error, Read read) {
    // A missing list counts as an empty one. The first bad item ends the read; those before it
    // stay in `out`, which the caller then drops.
    if (!j.contains(key)) return true;
    if (!j[key].is_array()) return error = std::string("\"") + key + "\" is not a list", false;
    for (size_t i = 0; i < j[key].size(); ++i) {
        T item;
        if (!read(j[key][i], i, item)) return false;
        out.push_back(item);
    }
    return true;
}

}  // namespace

bool LevelDescriptionFromJson(const json& j, TrackLevelDescription& out, std::string& error) {
    error.clear();
    if (!j.is_object()) return error = "a level is a JSON object", false;
    // Everything is gathered in this local and moved to `out` at the very end, so a failed read
    // leaves the caller's description as it was.
    TrackLevelDescription d;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        return error = "\"name\" is missing or not a text", false;
    if (!j.contains("sky")) return error = "\"sky\" is missing or not an object", false;
    if (!ReadSky(j["sky"], d.sky, error)) return false;
    if (j.contains("layout") && !ReadLayout(j["layout"], d.layout, error)) return false;

    TrackDescription pieces;
    if (!TrackDescriptionFromJson(j, pieces, error)) return false;
    if (pieces.pieces.empty()) return error = "\"pieces\" is empty", false;
    // A finish in the file is refused because one is always appended below, and the track would
    // end up with two.
    for (size_t i = 0; i < pieces.pieces.size(); ++i)
        if (pieces.pieces[i].kind == K::Finish)
            return error = "piece " + std::to_string(i) + ": the finish is added after the last piece", false;
    if (!ReadList(j, "triggers", d.triggers, error,
                  [&](const json& t, size_t i, LevelTrigger& out) { return ReadTrigger(t, i, pieces.pieces, out, error); }))
        return false;

    d.track.name = j["name"].get<std::string>();
    // The finished track is the start straight, the file's pieces, then the finish: 5 pieces in
    // the file make 7. The file's piece 0 is therefore piece 1 of the track.
    d.track.pieces.push_back({.kind = K::Straight, .length = kStartLength, .width = kStartWidth});
    for (const TrackPiece& p : pieces.pieces) d.track.pieces.push_back(p);
    d.track.pieces.push_back({.kind = K::Finish, .length = 30, .width = 16});
    out = std::move(d);
    return true;
}

std::optional<TrackLevelDescription> ReadLevelFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        eng::LogError("Level file " + file.string() + ": cannot be read");
        return std::nullopt;
    }
    // The false turns exceptions off: bad JSON gives a discarded value, which is reported below
    // like any other error.
    json j = json::parse(in, nullptr, false);
    std::string error;
    TrackLevelDescription d;
    if (j.is_discarded()) error = "is not valid JSON";
    else if (LevelDescriptionFromJson(j, d, error)) {
        d.file = file.string();
        return d;
    }
    eng::LogError("Level file " + file.string() + ": " + error);
    return std::nullopt;
}

std::vector<TrackLevelDescription> ReadLevelFiles(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code passed, a folder that cannot be opened gives an empty range and no
    // exception; the problem is logged after the loop and the result is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The dash belongs to the test: prefix "ramp" takes ramp-01.json but not ramps-01.json.
        if (entry.is_regular_file(ec) && name.starts_with(prefix + "-") && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    if (ec) eng::LogError("Level folder " + folder.string() + ": " + ec.message());
    // A folder is listed in no fixed order, and the levels' order comes from this sort. It
    // compares text, so track-10 comes before track-2 and numbers need leading zeros.
    std::sort(files.begin(), files.end());
    std::vector<TrackLevelDescription> levels;
    // A file that fails is logged and left out, and the levels after it move up one place in the
    // list.
    for (const auto& f : files)
        if (auto d = ReadLevelFile(f)) levels.push_back(std::move(*d));
    return levels;
}

}  // namespace content
