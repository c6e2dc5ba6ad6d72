#include "social/GameRestart.h"

#include "app/TitleScene.h"
#include "battle/ABullet.h"
#include "battle/ADropEntity.h"
#include "battle/AObject.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/scene/Director.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

namespace {

/// The scene that goes stands until the frame ends; none of its timers or actions may run over the records that the
/// restart clears.
void stopTicking(engine::Node* node)
{
    node->unscheduleAll();
    node->unscheduleUpdate();
    node->stopAllActions();
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        stopTicking(child);
}

} // namespace

void restartAtTitle(RestartKind kind)
{
    // Saves still queued must land before the title reads the files again.
    UserDataManager::waitForSaves();
    GameMaster::gameEnterMode = static_cast<int>(kind);
    if (engine::Node* leaving = engine::Director::getInstance()->getRunningScene())
        stopTicking(leaving);
    // The fighters, shots and drops live in statics and point at the player's records, which go next.
    AObject::clearObjects();
    ABullet::clearBullets();
    ADropEntity::clearDropEntitys();
    // Also starts a new run of the server client, so that late replies are dropped.
    GameMaster::getInstance()->resetGame();
    // The title loads every table again; pools kept from this run would be doubled.
    DataLoader::getInstance()->resetGameData();
    // Nobody drains the chat channel while the title stands.
    ANetManager::getInstance()->sioClose();
    TitleScene::isLoadData = false;
    engine::Director::getInstance()->replaceScene(TitleScene::createScene());
}
