/*
 * Exercises ASpriteCache on small sheets written to a temporary folder. Each test creates its
 * TableFiles first, because that constructor sets the asset folder, then writes its sheets and
 * asks a cache of its own for sprites. The animations behind findAnimation, the SpriteFrameCache
 * and the Director are reached without that cache, so they are shared state that outlives a single
 * call. Animations advance by the Director steps a test takes, which makes the frame shown at a
 * given moment exact.
 */
#include "TableFiles.h"
#include "core/ASpriteCache.h"
#include "engine/base/Base64.h"
#include "engine/files/PropertyList.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

/// A picture of one transparent pixel.
constexpr std::string_view onePixel =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";

/// Writes a sheet with `frames` frames named after it, all on one pixel.
void writeSheet(const TableFiles& files, std::string_view sheet, int frames)
{
    engine::ValueMap frameMap;
    for (int frame = 1; frame <= frames; ++frame)
        frameMap[ASpriteCache::frameName(sheet, frame)] =
            engine::ValueMap{{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}};
    // The picture takes the sheet's name up to its first dot, so "fire_5.plist" refers to
    // "fire_5.png".
    const std::string picture = std::string(sheet.substr(0, sheet.find('.'))) + ".png";
    files.raw(picture, engine::base64Decode(onePixel).value());
    files.raw(sheet, engine::printPropertyList({{"texture", picture}, {"frames", frameMap}}));
}

TEST(SpriteCache, AnimationsAreBuiltOnceAndShareTheirDelay)
{
    TableFiles files;
    writeSheet(files, "fire_5.plist", 5);
    ASpriteCache cache;
    auto first = cache.createAnimation("fire_5.plist", 2, true, 5, 0.1f);
    auto second = cache.createAnimation("fire_5.plist", 1, true, 5, 0.2f);
    ASheetAnimation* animation = ASpriteCache::findAnimation("fire_5.plist");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->frames.size(), 5u);
    // Both calls name the same sheet, so the second one changes the delay of the shared animation,
    // while the scale stays with each sprite.
    EXPECT_FLOAT_EQ(animation->delayPerFrame, 0.2f);
    EXPECT_FLOAT_EQ(first->getScaleX(), 2);

    // At 0.3 s the first sprite shows frame 2 at the later delay, not frame 4 at its own.
    first->onEnter();
    // 0.3 s at 0.2 s a frame is one and a half frames, which is index 1 and so frame 2.
    for (int i = 0; i < 3; ++i)
        engine::Director::getInstance()->step(0.1f);
    ASSERT_NE(first->getFrame(), nullptr);
    EXPECT_EQ(first->getFrame()->name, "fire_5_02.png");
    first->onExit();
}

TEST(SpriteCache, AOneShotAnimationRemovesItselfWhenDone)
{
    TableFiles files;
    writeSheet(files, "hit.plist", 5);
    ASpriteCache cache;
    auto parent = engine::make<engine::Node>();
    parent->onEnter();
    auto effect = cache.createAnimation("hit.plist", 1, false, 5, 0.1f);
    parent->addChild(effect);
    for (int i = 0; i < 4; ++i)
        engine::Director::getInstance()->step(0.1f);
    // Five frames of 0.1 s end at 0.5 s, so the effect is still attached here at 0.4 s and gone at
    // the next check, at 0.6 s.
    EXPECT_EQ(effect->getParent(), parent.get());
    for (int i = 0; i < 2; ++i)
        engine::Director::getInstance()->step(0.1f);
    EXPECT_EQ(effect->getParent(), nullptr);
    parent->onExit();
}

TEST(SpriteCache, StillsNeedAThirdFrameAndNamesAreRecordedOnce)
{
    TableFiles files;
    writeSheet(files, "spark.plist", 2);
    writeSheet(files, "smoke.plist", 4);
    ASpriteCache cache;
    // A still is the sheet's third frame, and this sheet stops at its second.
    EXPECT_EQ(cache.createAnimationSprite("spark.plist", 1), nullptr);
    auto still = cache.createAnimationSprite("smoke.plist", 0.5f);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->getFrame()->name, "smoke_03.png");

    cache.createSpriteFrame("smoke.plist");
    cache.pushRemoveVectorSpriteFrame("smoke.plist");
    cache.pushRemoveVectorAnimation("smoke.plist");
    cache.createAnimation("smoke.plist", 1, false, 4, 0.1f);
    // Several calls above named this sheet, yet its name is held once.
    EXPECT_EQ(cache.getSpriteFrames().size(), 1u);
    cache.releaseCache();
    EXPECT_TRUE(cache.getSpriteFrames().empty());
    EXPECT_TRUE(cache.getAnimations().empty());
    EXPECT_EQ(ASpriteCache::findAnimation("smoke.plist"), nullptr);
    // The sheet's frames are forgotten with it, while the still made before keeps its own.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->findFrame("smoke_03.png"), nullptr);
    EXPECT_EQ(still->getFrame()->name, "smoke_03.png");
    EXPECT_EQ(ASpriteCache::frameName("fire", 1), "fire_01.png");
}

} // namespace
