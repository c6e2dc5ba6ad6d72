/*
 * Links a scroll view to a slider and checks that a jump in the list reaches both the slider and
 * the callback as the same percentage, even when the inner height has changed since the link was
 * made. A list no taller than its view leaves both alone.
 */
#include "app/kit/ListSlider.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

namespace {

constexpr engine::Size view{100, 100};

struct Followed {
    engine::Ref<engine::ScrollView> list = engine::make<engine::ScrollView>();
    engine::Ref<engine::Slider> slider = engine::make<engine::Slider>();
    ListSlider link;
    // Starts below every percentage the tests jump to, so a value still at -1 shows that the
    // callback has not run.
    float heard = -1;

    explicit Followed(float innerHeight)
    {
        list->setContentSize(view);
        list->setInnerContainerSize({view.width, innerHeight});
        // Following has to overwrite this 40, so the zero read afterwards is not just the slider's
        // starting value.
        slider->setPercent(40);
        link.follow(list.get(), slider.get(), [this](float percent) { heard = percent; });
    }
};

} // namespace

TEST(ListSlider, AFollowedListMovesTheSliderByItsHeightAtTheTimeOfTheMove)
{
    Followed followed(300);
    EXPECT_EQ(followed.slider->getPercent(), 0) << "following starts at the top";
    for (const auto& [innerHeight, percent] : {std::pair{300.0f, 50}, {300.0f, 100}, {500.0f, 50}, {900.0f, 25}}) {
        // Rows come while the list is shown: the slider reads against the new bottom, not the first one.
        followed.list->setInnerContainerSize({view.width, innerHeight});
        followed.list->jumpToPercentVertical(static_cast<float>(percent));
        EXPECT_EQ(followed.slider->getPercent(), percent) << innerHeight;
        EXPECT_FLOAT_EQ(followed.heard, static_cast<float>(percent)) << innerHeight;
    }
}

TEST(ListSlider, AListThatFitsItsViewLeavesTheSliderAlone)
{
    Followed followed(view.height);
    followed.list->jumpToPercentVertical(50);
    EXPECT_EQ(followed.slider->getPercent(), 0);
    EXPECT_FLOAT_EQ(followed.heard, -1);
}
