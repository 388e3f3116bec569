// The smaller copies generated textures are drawn with from afar.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/Textures.h"

namespace {

int Channel(const TextureImage& image, int x, int y, int c = 0) {
    return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + c];
}

/// Brightest minus darkest red value of an image.
int Contrast(const TextureImage& image) {
    int lo = 255, hi = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            lo = std::min(lo, Channel(image, x, y));
            hi = std::max(hi, Channel(image, x, y));
        }
    return hi - lo;
}

TEST(MipChain, HalvesDownToOneTexelForEveryGeneratedTexture) {
    for (const char* name : {"asphalt", "kerb", "grass", "concrete", "checker", "particle"}) {
        TextureImage image;
        ASSERT_TRUE(textures::Generate(name, image)) << name;
        const auto levels = textures::MipChain(image, std::string(name) != "particle");
        int w = image.width, h = image.height;
        for (const TextureImage& level : levels) {
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
            EXPECT_EQ(level.width, w) << name;
            EXPECT_EQ(level.height, h) << name;
            EXPECT_EQ(level.rgba.size(), static_cast<std::size_t>(w) * h * 4) << name;
        }
        ASSERT_FALSE(levels.empty()) << name;
        EXPECT_EQ(levels.back().width, 1) << name;
        EXPECT_EQ(levels.back().height, 1) << name;
    }
}

TEST(MipChain, TheCheckerFadesToGreyOverSeveralLevels) {
    // A plain box average keeps a checker at full contrast until its squares are one texel
    // each and then drops it to grey at once: at that distance it shimmers.
    TextureImage checker;
    ASSERT_TRUE(textures::Generate("checker", checker));  // 64 texels, 8 squares a side
    const int full = Contrast(checker);
    const auto levels = textures::MipChain(checker, true);
    ASSERT_GE(levels.size(), 4u);
    EXPECT_GT(Contrast(levels[0]), full / 2);  // squares of 4 texels keep their look
    EXPECT_LT(Contrast(levels[2]), full / 2);  // squares of one texel are already faint
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_LE(Contrast(levels[i]), Contrast(levels[i - 1])) << "level " << i + 1;
    EXPECT_LE(Contrast(levels[3]), 2);  // two squares to a texel: grey
    // Half black, half white: the average is mid grey.
    EXPECT_NEAR(Channel(levels.back(), 0, 0), (0.08f + 0.95f) / 2 * 255, 2);
}

TEST(MipChain, ATilingTextureAveragesRoundItsEdgesAndAClampedOneDoesNot) {
    // Bright in the first column only: tiled, the last column sits next to it.
    TextureImage stripe;
    stripe.width = stripe.height = 8;
    stripe.rgba.assign(8 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int c = 0; c < 4; ++c) stripe.rgba[(y * 8) * 4 + c] = 255;
    const TextureImage tiled = textures::MipChain(stripe, true).front();
    const TextureImage clamped = textures::MipChain(stripe, false).front();
    EXPECT_GT(Channel(tiled, 3, 0), 0);
    EXPECT_EQ(Channel(clamped, 3, 0), 0);
    EXPECT_GT(Channel(clamped, 0, 0), Channel(tiled, 0, 0));
}

}  // namespace
