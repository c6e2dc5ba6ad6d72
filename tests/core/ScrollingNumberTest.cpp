#include "core/AUtil.h"
#include "core/GameMaster.h"
#include "core/ScrollingNumberAction.h"
#include "core/plain/GameTypes.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrollingNumber, RollsTheTextBetweenTheAmounts)
{
    GameMaster::setGoldUnits(Language::English, {"%dK", "%dM", "%dB", "%dT"}, {"%.1fK", "%.1fM", "%.1fB", "%.1fT"});
    auto text = engine::make<engine::Text>();
    auto action = ScrollingNumberAction::create(1000, 1500, 0.5f);
    action->start(text);
    action->update(0.5f);
    EXPECT_EQ(text->getString(), "1K250");
    action->update(1);
    EXPECT_EQ(text->getString(), "1K500");

    // Amounts more than 2^64 apart roll over the low 64 bits of the difference only.
    const bingint::uint128_t far = (bingint::uint128_t(1) << 64) + 1000;
    auto wide = ScrollingNumberAction::create(0, far, 1);
    wide->start(text);
    wide->update(1);
    EXPECT_EQ(text->getString(), "1K");
}

TEST(AUtil, LabelsShrinkUntilTheyFit)
{
    auto label = engine::make<engine::Text>("A rather long line of text for a label", "", 30.0f);
    const float needed = label->getNeededSize().width;
    AUtil::fitTextCustomSizeWidth(label, needed / 2, 10);
    EXPECT_LT(label->getFontSize(), 30);
    EXPECT_LE(label->getNeededSize().width, needed / 2 * 0.95f + 1);
    AUtil::fitTextCustomSizeWidth(label, 1, 12);
    EXPECT_EQ(label->getFontSize(), 12);
}

TEST(AUtil, ARefittedLabelTakesTheSizeOfAFreshFit)
{
    // One label given value after value, each time against a new label fitted down from the layout's size: the
    // values shrink it, shrink it further, let it grow back, pin it at the least size and free it again.
    constexpr float layoutSize = 30;
    constexpr float minimum = 12;
    const engine::Size box{120, 40};
    auto refitted = engine::make<engine::Text>("", "", layoutSize);
    refitted->setContentSize(box);
    bool shrank = false;
    bool pinned = false;
    for (const char* value :
         {"12", "999K999", "12M345K", "1K234", "7", "1234567890123456789012345", "55K", "", "12M345K"}) {
        SCOPED_TRACE(value);
        AUtil::refitTextCustomSizeWidth(refitted, value, layoutSize, minimum);
        auto fresh = engine::make<engine::Text>(value, "", layoutSize);
        fresh->setContentSize(box);
        AUtil::fitTextCustomSizeWidth(fresh, minimum);
        EXPECT_EQ(refitted->getString(), value);
        EXPECT_EQ(refitted->getFontSize(), fresh->getFontSize());
        shrank = shrank || (fresh->getFontSize() < layoutSize && fresh->getFontSize() > minimum);
        pinned = pinned || fresh->getFontSize() == minimum;
    }
    EXPECT_TRUE(shrank);
    EXPECT_TRUE(pinned);
}

} // namespace
