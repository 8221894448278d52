#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class Texture;

// A shader by name. The backends pick their own program for the name; the model only needs the
// name, how many passes it has and where it draws by default.
class Shader {
public:
    explicit Shader(std::string shaderName) : name(std::move(shaderName)) {}

    const std::string name;
    int passCount = 1;  // 5 for names with "Bloom"
    // Above 2500 draws blended, after the opaque queues. "Particles/..." and names with
    // "Transparent" or "Fade" start at 3000, the rest at 2000.
    int renderQueue = 2000;

    // The shader of that name; one object per name for the whole process.
    static std::shared_ptr<Shader> Find(std::string_view name);

    // Stable small integers per property name for the whole process.
    static int PropertyToID(std::string_view name);
    static const std::string& IdToName(int id);

    // Global values, seen by every draw unless a material or property block sets the same name.
    static void SetGlobalFloat(std::string_view name, float v);
    static void SetGlobalFloat(int id, float v);
    static void SetGlobalInt(std::string_view name, int v) { SetGlobalFloat(name, static_cast<float>(v)); }
    static void SetGlobalVector(std::string_view name, const Vector4& v);
    static void SetGlobalVector(int id, const Vector4& v);
    static void SetGlobalColor(std::string_view name, const Color& c);
    static void SetGlobalColor(int id, const Color& c);
    static void SetGlobalMatrix(std::string_view name, const Matrix4x4& m);
    static void SetGlobalMatrix(int id, const Matrix4x4& m);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t);
    static void SetGlobalTexture(int id, std::shared_ptr<Texture> t);
    static float GetGlobalFloat(std::string_view name);
    static float GetGlobalFloat(int id);
    static Vector4 GetGlobalVector(std::string_view name);
    static Vector4 GetGlobalVector(int id);
    static Color GetGlobalColor(std::string_view name);
    static Color GetGlobalColor(int id);
    static Matrix4x4 GetGlobalMatrix(std::string_view name);
    static Matrix4x4 GetGlobalMatrix(int id);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name);
    static std::shared_ptr<Texture> GetGlobalTexture(int id);

    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
};

}  // namespace eng
