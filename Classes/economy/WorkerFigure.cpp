/*
 * Builds the skeleton figures of gangsters and lays out star rows. gangsterFigure picks the files
 * by rarity and hands them to figureFrom, which gets the skeleton data from the shared cache.
 * showStars clears a row through hideStars before showing the wanted stars.
 */
#include "economy/WorkerFigure.h"

#include "battle/AObject.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

#include <string>

namespace workers {

namespace {

constexpr int superLookRarity = 7;
constexpr float half = 0.5f;

/// Star n of a row: star 1 itself, or a child of star 1.
engine::Node* star(engine::Node* firstStar, int number)
{
    // Star 1 is the parent of the others, so it can't be found among its own children.
    if (number == 1)
        return firstStar;
    return firstStar->getChildByName("star" + std::to_string(number));
}

} // namespace

engine::Ref<engine::Skeleton> figureFrom(const std::string& atlas, const std::string& skeleton)
{
    if (atlas.empty() || skeleton.empty())
        return {};
    engine::SkeletonData* data = AObject::getSkeleRendererCache(atlas, skeleton, skeletonLoadScale);
    if (!data)
        return {};
    auto figure = engine::make<engine::Skeleton>(data);
    figure->setColor(engine::colors::white);
    return figure;
}

engine::Ref<engine::Skeleton> gangsterFigure(const stGangsterData* gangster)
{
    const stGangster* row = gangster ? gangster->row : nullptr;
    std::string skeleton = row ? row->spine : std::string();
    std::string atlas;
    // The rarity chooses the atlas: 6 takes the plain one, 7 the super one, on the same skeleton.
    if (row)
        atlas = gangster->getRarity() < superLookRarity ? row->atlas : row->atlasSuper;
    // Both files are replaced even if one was named, since an atlas and a skeleton must belong
    // together.
    if (skeleton.empty() || atlas.empty()) {
        skeleton = fallbackSkeleton;
        atlas = fallbackAtlas;
    }
    return figureFrom(atlas, skeleton);
}

void mixBothWays(engine::Skeleton* figure, std::string_view first, std::string_view second)
{
    if (!figure || !figure->getData())
        return;
    // The mix is set on the skeleton data, which figures from the cache share.
    figure->getData()->setMix(first, second, animationMix);
    figure->getData()->setMix(second, first, animationMix);
}

void showStars(engine::Node* firstStar, int count, float pitch, float centreX)
{
    if (!firstStar)
        return;
    hideStars(firstStar);
    if (count <= 0)
        return;
    for (int number = 1; number <= count && number <= maxStars; ++number)
        if (engine::Node* shown = star(firstStar, number))
            shown->setVisible(true);
    // Three stars at pitch 20 around 100 start at 100 - 2 * 0.5 * 20 = 80.
    firstStar->setPositionX(centreX - static_cast<float>(count - 1) * half * pitch);
}

void hideStars(engine::Node* firstStar)
{
    if (!firstStar)
        return;
    for (int number = 1; number <= maxStars; ++number)
        if (engine::Node* hidden = star(firstStar, number))
            hidden->setVisible(false);
}

} // namespace workers
