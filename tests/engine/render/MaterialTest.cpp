/*
 * Checks how materials store and share values: properties addressed by name or id, texture tiling,
 * keywords, copies, instances per renderer, property blocks, shader globals and the quality and
 * render settings. Reads of unset properties must give a default instead of failing. What a
 * renderer draws with is layered: the block for one submesh goes over the block for the whole
 * renderer, which goes over the material. Each test starts its own runtime, and one of them checks
 * that globals do not carry over from one runtime to the next.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.hpp"
#include "engine/render/Texture.hpp"
#include "tests/engine/render/RenderTestScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

TEST(Material, ValuesByNameAndIdAreOneProperty) {
    test::Runtime rt;
    Material m("Custom/Track");
    int id = Shader::PropertyToID("_ColorA");
    EXPECT_EQ(Shader::PropertyToID("_ColorA"), id);
    EXPECT_NE(Shader::PropertyToID("_ColorB"), id);
    EXPECT_EQ(Shader::IdToName(id), "_ColorA");
    m.SetColor("_ColorA", Color::red);
    EXPECT_EQ(m.GetColor(id), Color::red);
    // A colour and a vector are two views of the same stored value, so red reads back as (1, 0, 0,
    // 1).
    EXPECT_EQ(m.GetVector("_ColorA"), Vector4(1, 0, 0, 1));
    // Here the write goes by id and the read by name, the reverse of the colour above, and it
    // replaces the colour's first component.
    m.SetFloat(id, 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_ColorA"), 0.25f);
    EXPECT_FALSE(m.HasProperty("_Missing"));
    // Reading a property that was never set gives a clear colour or a null texture.
    EXPECT_EQ(m.GetColor("_Missing"), Color::clear);
    EXPECT_EQ(m.GetTexture("_Missing"), nullptr);
    EXPECT_EQ(m.color(), Color::white);  // "_Color" unset draws white
    EXPECT_EQ(m.shaderName(), "Custom/Track");
    EXPECT_EQ(Shader::Find("Custom/Track"), m.shader());
}

TEST(Material, TextureTilingLivesInTheStVector) {
    test::Runtime rt;
    Material m("Standard");
    // With nothing stored, the scale reads as 1 by 1, so an untouched texture is drawn once.
    EXPECT_EQ(m.GetTextureScale("_MaskTex"), Vector2(1, 1));
    m.SetTextureScale("_MaskTex", {3, 4});
    m.SetTextureOffset("_MaskTex", {0.5f, 0.25f});
    // The scale sits in x and y and the offset in z and w, so setting the offset afterwards must
    // keep the 3 and 4 already there.
    EXPECT_EQ(m.GetVector("_MaskTex_ST"), Vector4(3, 4, 0.5f, 0.25f));
    // The same link the other way: writing the vector changes what the scale getter returns.
    m.SetVector("_MainTex_ST", {10, 10, 0, 0});
    EXPECT_EQ(m.mainTextureScale(), Vector2(10, 10));
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.SetMainTexture(tex);
    EXPECT_EQ(m.GetTexture("_MainTex"), tex);
}

TEST(Material, CopiesAndKeywordsAreIndependent) {
    test::Runtime rt;
    auto original = std::make_shared<Material>("Ocean");
    original->SetFloat("_Density", 2);
    original->EnableKeyword("WAVE");
    // The copy is edited after it is made, so values or keywords still shared with the original
    // would show up in the checks on it below.
    Material copy(*original);
    copy.SetFloat("_Density", 5);
    copy.DisableKeyword("WAVE");
    copy.EnableKeyword("FOAM");
    EXPECT_FLOAT_EQ(original->GetFloat("_Density"), 2);
    EXPECT_TRUE(original->IsKeywordEnabled("WAVE"));
    EXPECT_FALSE(original->IsKeywordEnabled("FOAM"));
    EXPECT_EQ(copy.shaderKeywords(), std::vector<std::string>{"FOAM"});
    Material other("Other");
    // This takes over values and keywords but keeps the target's own shader, hence the name
    // "Other" at the end.
    other.CopyPropertiesFromMaterial(*original);
    EXPECT_FLOAT_EQ(other.GetFloat("_Density"), 2);
    EXPECT_TRUE(other.IsKeywordEnabled("WAVE"));
    EXPECT_EQ(other.shaderName(), "Other");
}

TEST(Material, RendererInstanceMaterialsLeaveTheSharedOneAlone) {
    test::Runtime rt;
    auto shared = std::make_shared<Material>("Standard");
    auto* a = test::MakeQuad("a", {0, 0, 0}, shared);
    auto* b = test::MakeQuad("b", {0, 0, 0}, shared);
    // The first call to material() clones the shared material and puts the clone in this
    // renderer's slot, so from then on sharedMaterial() returns the clone too.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);  // made once
    own->SetColor(Color::green);
    EXPECT_EQ(shared->color(), Color::white);
    // The other quad has not asked for an instance, so it still uses the shared material and does
    // not turn green.
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->sharedMaterial(), own);
    // A copy of the object shares the instance until it asks for its own.
    auto* c = Instantiate(*a);
    EXPECT_EQ(c->sharedMaterial(), own);
    // The material c holds is already an instance, but it belongs to a, so c has to get a further
    // clone.
    EXPECT_NE(c->material(), own);
}

TEST(Material, PropertyBlocksMergeOverMaterialsPerSubMesh) {
    test::Runtime rt;
    auto* r = test::MakeQuad("r", {0, 0, 0});
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    // A renderer without a block hands back an empty one.
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_ColorA", Color::red);
    block.SetVector("_MainTex_ST", {2, 2, 0, 0});
    r->SetPropertyBlock(block);
    // Read, change one value, write back: the other survives.
    MaterialPropertyBlock again;
    r->GetPropertyBlock(again);
    again.SetColor("_ColorB", Color::blue);
    r->SetPropertyBlock(again);
    MaterialPropertyBlock check;
    r->GetPropertyBlock(check);
    EXPECT_EQ(check.GetColor("_ColorA"), Color::red);
    EXPECT_EQ(check.GetColor("_ColorB"), Color::blue);

    MaterialPropertyBlock sub;
    sub.SetColor("_ColorA", Color::green);
    // The index limits this block to submesh 1, so submesh 0 still sees red from the block for the
    // whole renderer.
    r->SetPropertyBlock(sub, 1);
    EXPECT_EQ(r->EffectiveBlock(0).GetColor("_ColorA"), Color::red);
    EXPECT_EQ(r->EffectiveBlock(1).GetColor("_ColorA"), Color::green);
    // The submesh block has no tiling, so this value comes from the block for the whole renderer:
    // merging goes property by property, not block by block.
    EXPECT_EQ(r->EffectiveBlock(1).GetVector("_MainTex_ST"), Vector4(2, 2, 0, 0));
    // Reading by index returns just that submesh's block, without merging, and replaces the
    // colours check held before.
    r->GetPropertyBlock(check, 2);
    EXPECT_TRUE(check.isEmpty());
    // Setting an empty block removes the override, and submesh 1 falls back to red.
    r->SetPropertyBlock(MaterialPropertyBlock(), 1);
    EXPECT_EQ(r->EffectiveBlock(1).GetColor("_ColorA"), Color::red);
    // The shared material never changed.
    EXPECT_FALSE(r->sharedMaterial()->HasProperty("_ColorA"));
}

TEST(Material, GlobalPropertiesAndKeywordsBelongToTheRuntime) {
    {
        test::Runtime rt;
        Shader::SetGlobalFloat("_Vey_UnderWaterWaterSurfacePos", 3.5f);
        Shader::SetGlobalColor(Shader::PropertyToID("_Vey_UnderWaterSunColor"), Color::yellow);
        auto mask = std::make_shared<Texture2D>(4, 4);
        Shader::SetGlobalTexture("_UnderWaterMask", mask);
        Shader::EnableKeyword("FOG_ON");
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Vey_UnderWaterWaterSurfacePos"), 3.5f);
        EXPECT_EQ(Shader::GetGlobalColor("_Vey_UnderWaterSunColor"), Color::yellow);
        EXPECT_EQ(Shader::GetGlobalTexture("_UnderWaterMask"), mask);
        EXPECT_TRUE(Shader::IsKeywordEnabled("FOG_ON"));
        Shader::DisableKeyword("FOG_ON");
        EXPECT_FALSE(Shader::IsKeywordEnabled("FOG_ON"));
        // The keyword is switched on again so that it is set when this runtime ends; otherwise the
        // last check would pass even if keywords leaked.
        Shader::EnableKeyword("FOG_ON");
    }
    // The inner block has ended, so the first runtime is gone before this one starts.
    test::Runtime fresh;
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Vey_UnderWaterWaterSurfacePos"), 0.f);
    EXPECT_FALSE(Shader::IsKeywordEnabled("FOG_ON"));
}

TEST(Material, SettingsRoundTrip) {
    test::Runtime rt;
    // The reference is kept across level changes, so a new level must be written into the same
    // object for the check on shadows to see it.
    auto& q = QualitySettings::Current();
    EXPECT_EQ(QualitySettings::names()[QualitySettings::GetQualityLevel()], "High");
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(q.shadows, ShadowQuality::Disable);
    // A level past the end is clamped to the last one, index 5.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    q.shadowDistance = 10;
    EXPECT_FLOAT_EQ(QualitySettings::Current().shadowDistance, 10);
    RenderSettings::Current().fog = true;
    RenderSettings::Current().SetAmbientLight(Color::gray);
    // The render settings and those held by the render system are the same object, reached by two
    // routes.
    EXPECT_TRUE(RenderSystem::Current().settings().fog);
    EXPECT_EQ(RenderSettings::Current().ambientSkyColor, Color::gray);
}
