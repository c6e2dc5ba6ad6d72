#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Sprite;
class SpriteFrame;
} // namespace engine

/// The frames of a sheet played in turn. One object is shared by every sprite that runs it, so its delay is theirs.
struct ASheetAnimation : engine::Counted {
    std::vector<engine::Ref<engine::SpriteFrame>> frames;
    float delayPerFrame = 0.1f;
};

/// Makes effect sprites and frame animations from sprite sheets, and remembers what it loaded, so that a whole group
/// can be released at once.
class ASpriteCache {
public:
    /// What the battle uses.
    static ASpriteCache cacheGlobal;
    static ASpriteCache cacheTransScene;
    static ASpriteCache cacgeTransLayer;

    virtual ~ASpriteCache() = default;

    /// A sprite running the sheet's animation of `frameCount` frames, forever or once and then gone. Built once per
    /// sheet; the latest delay applies to every sprite that runs it.
    engine::Ref<engine::Sprite> createAnimation(std::string_view sheet, float scale, bool loop, int frameCount,
                                                float delayPerFrame);
    /// A still of the sheet's third frame, or null when it has none.
    engine::Ref<engine::Sprite> createAnimationSprite(std::string_view sheet, float scale);
    /// A sprite of a whole picture, recorded for release.
    engine::Ref<engine::Sprite> createSprite(std::string_view image);
    /// Loads a sheet's frames, recorded for release.
    void createSpriteFrame(std::string_view sheet);

    void addSpritePath(std::string_view image) { pushRemoveVector(sprites, image); }
    void pushRemoveVectorSprite2D(std::string_view image) { pushRemoveVector(sprites, image); }
    void pushRemoveVectorSpriteFrame(std::string_view sheet) { pushRemoveVector(spriteFrames, sheet); }
    void pushRemoveVectorAnimation(std::string_view name) { pushRemoveVector(animations, name); }
    /// Appends the name unless it is there already.
    static void pushRemoveVector(std::vector<std::string>& list, std::string_view name);

    /// Forgets the recorded animations and lets the engine free the pictures that nothing shows any more.
    void releaseCache();
    void removeVectors();
    void dumpPrint() const;

    const std::vector<std::string>& getSpriteFrames() const { return spriteFrames; }
    const std::vector<std::string>& getAnimations() const { return animations; }

    /// The frame names of a sheet: "fire_5.plist" gives "fire_5_01.png" on.
    static std::string frameName(std::string_view sheet, int frame);
    /// The animation of a sheet built so far, or null.
    static ASheetAnimation* findAnimation(std::string_view sheet);

private:
    std::vector<std::string> spriteFrames;
    std::vector<std::string> sprites;
    std::vector<std::string> animations;
};
