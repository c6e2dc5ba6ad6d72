/*
 * Swaps a holder's children for one animated skeleton that starts on a looping Idle and has Move,
 * Attack, SKill and a closing Idle queued behind it.
 */
#include "app/kit/Figure.h"

#include "battle/AObject.h"
#include "engine/skeleton/Skeleton.h"

namespace panels {

namespace {

constexpr float figureLoadScale = 0.15f;
constexpr float mixSeconds = 0.2f;
constexpr float moveDelay = 3;

} // namespace

void showFigure(engine::Node* holder, const std::string& skeleton, const std::string& atlas, float scale)
{
    if (skeleton.empty() || atlas.empty())
        return;
    // The old children go before the skeleton data is fetched, so a failed load leaves the holder
    // empty, while an empty name has already returned and leaves it as it was.
    holder->removeAllChildren();
    engine::SkeletonData* data = AObject::getSkeleRendererCache(atlas, skeleton, figureLoadScale);
    if (!data)
        return;
    data->setMix("Idle", "Move", mixSeconds);
    data->setMix("Move", "Attack", mixSeconds);
    data->setMix("Attack", "Idle", mixSeconds);
    auto figure = engine::make<engine::Skeleton>(data);
    figure->setColor(engine::colors::white);
    figure->setScale(scale);
    figure->setAnimation("Idle", true);
    figure->addAnimation("Move", true, moveDelay);
    figure->addAnimation("Attack", false);
    figure->addAnimation("Attack", false);
    figure->addAnimation("SKill", false);
    figure->addAnimation("Idle", true);
    figure->setRootScaleX(-1);
    holder->addChild(figure);
}

} // namespace panels
