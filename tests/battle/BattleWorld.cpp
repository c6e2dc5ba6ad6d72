#include "BattleWorld.h"

#include "battle/ABullet.h"
#include "battle/ADropEntity.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/files/Files.h"
#include "engine/scene/Director.h"
#include "engine/text/FontLibrary.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr engine::Size designSize{750, 1334};

/// Gives every row without a built rig the test rig, a figure of a gangster's height at the battle's skeleton scale.
void dressWithTestRig()
{
    const std::string skeleton = test::fixture("battle/fighter.json").string();
    const std::string atlas = test::fixture("battle/fighter.atlas").string();
    for (auto& [id, row] : DataLoader::getInstance()->gangsterTable) {
        if (!row.spine.empty() && engine::files::exists(row.spine))
            continue;
        row.spine = skeleton;
        row.atlas = row.atlasSuper = atlas;
    }
}

} // namespace

BattleWorld::BattleWorld(long seed, const std::function<void(UserDataManager&)>& prepare)
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize(designSize);
    director->setDesignSize(designSize, engine::ResolutionPolicy::FixedWidth);
    engine::files::setAssetFolder(test::assetFolder());
    engine::files::setResolutionOrder({"data", "images", "sound", "spine", "fonts", "layout"});
    engine::FontLibrary::getInstance().readTable((test::assetFolder() / "fonts" / "fonts.plist").string());
    state.start();
    // Silent: the battle's sounds are the mixer's business, and a test has no one to hear them.
    GameMaster::getInstance()->setIsSfxSound(0);
    GameMaster::getInstance()->setIsBgmSound(0);
    dressWithTestRig();
    // The roster tab works the gang's stats out before the battle starts; here nobody else does.
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        GameMaster::toStringAtk(gangster.get());
        GameMaster::toStringHp(gangster.get());
        GameMaster::toStringSkill(gangster.get());
    }
    if (prepare)
        prepare(*UserDataManager::getInstance());
    srand48(seed);

    scene = engine::make<engine::Scene>();
    director->replaceScene(scene);
    director->step(0);
    auto view = engine::make<ActionLayer>(host);
    battle = view;
    scene->addChild(view);
    director->step(0);
}

BattleWorld::~BattleWorld()
{
    engine::Director::getInstance()->reset();
    AObject::clearObjects();
    ABullet::clearBullets();
    ADropEntity::clearDropEntitys();
    AObject::clearSkeletonCache();
}

void BattleWorld::step()
{
    engine::Director::getInstance()->step(frame);
}

void BattleWorld::run(float seconds)
{
    for (float elapsed = 0; elapsed < seconds; elapsed += frame)
        step();
}

bool BattleWorld::picture(std::string_view name)
{
    return engine::Director::getInstance()->savePicture(test::screenFile(name));
}

std::int64_t BattleWorld::gold() const
{
    return static_cast<std::int64_t>(UserDataManager::getInstance()->getGold().lower());
}
