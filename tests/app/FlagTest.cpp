#include "app/kit/Flag.h"
#include "engine/ui/ImageView.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;

TEST(Flag, AnotherPlayersCountryIsOnlyEverOneOfTheLoadedFlags)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    constexpr std::string_view layoutFlag = "flag_none.png";
    struct Case {
        std::string_view code;
        std::string_view shown;
    };
    const Case cases[] = {
        {"kr", "kr.png"},          {"xx", "flag_none.png"}, {"zz", layoutFlag}, // no such country
        {"", layoutFlag},                                                       // none sent
        {"kr.png", layoutFlag},                                                 // a picture's name is not a code
        {"money_gem", layoutFlag},                                              // another sheet's frame is no flag
        {"../../kr", layoutFlag},                                               // nor is a path
        {"KR", layoutFlag},                                                     // codes are lower case, as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto flag = engine::make<engine::ImageView>(layoutFlag);
        flag->setContentSize({40, 30});
        EXPECT_EQ(showFlag(flag.get(), c.code), c.shown != layoutFlag || c.code == "xx");
        EXPECT_EQ(flag->getTextureName(), c.shown);
        EXPECT_EQ(flag->getContentSize().width, 40);
    }
}
