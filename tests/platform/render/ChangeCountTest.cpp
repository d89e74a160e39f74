#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace hw {
namespace {

// Renderers cache GPU copies by an asset's address and change count: every declared edit must move
// the count, and no two assets (nor a copy and its original) may share one.
TEST(AssetChangeCount, EveryEditMovesItAndNoTwoAssetsShareOne) {
    auto box = Mesh::CreatePrimitive(PrimitiveShape::Box);
    auto sphere = Mesh::CreatePrimitive(PrimitiveShape::Sphere);
    EXPECT_NE(box->changeCount(), sphere->changeCount());
    const Mesh copy = *box;
    EXPECT_NE(copy.changeCount(), box->changeCount());

    std::uint64_t before = box->changeCount();
    box->positions[0] = Vec3(0.7f);  // an in-place edit of equal size
    box->RecalculateBounds();
    EXPECT_NE(box->changeCount(), before);
    before = box->changeCount();
    box->colors.assign(box->positions.size(), Color::Red());
    box->MarkChanged();
    EXPECT_NE(box->changeCount(), before);

    Texture texture(4, 4);
    Texture other(4, 4);
    EXPECT_NE(texture.changeCount(), other.changeCount());
    before = texture.changeCount();
    texture.SetPixel(1, 1, Color::Red());
    EXPECT_NE(texture.changeCount(), before);

    Material material;
    before = material.changeCount();
    material.SetColor(Color::Blue());
    EXPECT_NE(material.changeCount(), before);
    before = material.changeCount();
    material.SetFloat("_Glossiness", 0.5f);
    EXPECT_NE(material.changeCount(), before);
}

}  // namespace
}  // namespace hw
