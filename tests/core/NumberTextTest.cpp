/*
 * Checks the text helpers of GameMaster and AUtil (grouped digits, unit texts, times, ordinals),
 * then the scene state, save path, JSON readers and reset of the GameMaster singleton. Unit
 * formats are set through static calls, and texts and language on the shared DataLoader, so they
 * outlast a test. A test that depends on one of them therefore installs it before its
 * expectations. The reset test also works on the shared loader and empties the package list it
 * filled.
 */
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"

#include <gtest/gtest.h>

namespace {

using bingint::uint128_t;

// Both lists run from the smallest unit up. The whole-number formats build texts such as 1K500,
// the one-decimal formats build the short 1.5K.
void useWesternUnits()
{
    GameMaster::setGoldUnits(Language::English, {"%dK", "%dM", "%dB", "%dT"}, {"%.1fK", "%.1fM", "%.1fB", "%.1fT"});
}

// Korean units grow by a factor of 10,000 instead of 1,000, so 1234567890 splits into 12, 3456 and
// 7890.
void useKoreanUnits()
{
    GameMaster::setGoldUnits(Language::Korean, {"%d만", "%d억", "%d조", "%d경"},
                             {"%.1f만", "%.1f억", "%.1f조", "%.1f경"});
}

TEST(NumberText, CommasGroupThreeDigitsFromTheRight)
{
    EXPECT_EQ(GameMaster::toStringCommaEx(0), "0");
    EXPECT_EQ(GameMaster::toStringCommaEx(999), "999");
    EXPECT_EQ(GameMaster::toStringCommaEx(1000), "1,000");
    EXPECT_EQ(GameMaster::toStringCommaEx(-1000), "-1,000");
    // Three digits behind a sign must not gain a comma: the sign is no digit, so "-,100" would be
    // wrong.
    EXPECT_EQ(GameMaster::toStringCommaEx(-100), "-100");
    EXPECT_EQ(GameMaster::toStringCommaEx(-123456), "-123,456");
    EXPECT_EQ(GameMaster::toStringCommaEx(1234567u), "1,234,567");
    // All 39 digits of the largest 128-bit value are printed, so the helper cannot go through a
    // 64-bit type.
    EXPECT_EQ(GameMaster::toStringCommaEx(bingint::uint128_max), "340,282,366,920,938,463,463,374,607,431,768,211,455");
    std::string digits = "12345";
    // This overload edits the string it is given and returns a reference to that same object,
    // hence the comparison of addresses.
    EXPECT_EQ(&GameMaster::toStringCommaEx(digits), &digits);
    EXPECT_EQ(digits, "12,345");
    // The last three digits are cut, not rounded: 1,234,567 gives 1,234K although 567 is more than
    // half a thousand.
    EXPECT_EQ(GameMaster::toStringCommaKEx(1234567), "1,234K");
}

TEST(NumberText, UnitTextsFollowTheLanguage)
{
    // One amount with its three texts. The value is 128 bits wide for the two longer texts; the
    // short one is handed the lower 64 bits, which loses nothing because each value in the tables
    // fits there.
    struct Case {
        uint128_t value;
        std::string shortText;
        std::string harf;
        std::string full;
    };
    useWesternUnits();
    // 1234567 shows the three forms: one decimal of the largest unit (1.2M), the two largest units
    // (1M234K), and all parts (1M234K567). A part that is zero is left out, so 1000 is plain 1K.
    const Case western[] = {
        {999, "999", "999", "999"},
        {1000, "1K", "1K", "1K"},
        {1500, "1.5K", "1K500", "1K500"},
        {1234567, "1.2M", "1M234K", "1M234K567"},
        {uint128_t(2'000'000'000'000'000'000ULL), "2bb", "2bb", "2bb"},
    };
    for (const Case& c : western) {
        EXPECT_EQ(GameMaster::toStringShortText(c.value.lower()), c.shortText) << c.value.str();
        EXPECT_EQ(GameMaster::toStringHarfText(c.value), c.harf) << c.value.str();
        EXPECT_EQ(GameMaster::toStringFullText(c.value), c.full) << c.value.str();
    }
    // The largest unit's count is printed whole, past 32 and 64 bits alike.
    EXPECT_EQ(GameMaster::toStringHarfText(uint128_t(5'000'000'000ULL) * uint128_t(1'000'000'000'000'000'000ULL)),
              "5000000000bb");
    // The value starts with the 21 digits before bb, then 374 as aa. The groups below, from 607
    // on, are dropped since this text stops after two parts.
    EXPECT_EQ(GameMaster::toStringHarfText(bingint::uint128_max), "340282366920938463463bb374aa");

    useKoreanUnits();
    // In 1,000,000,000,005 the two middle units are empty and skipped, so the 5 still counts as
    // the second part. Its short text keeps the decimal (1.0) because the amount is not an exact
    // multiple of the unit, while 200,000,000 is and loses it.
    const Case korean[] = {
        {0, "0", "0", "0"},
        {9999, "9999", "9999", "9999"},
        {1234567890, "12.3억", "12억3456만", "12억3456만7890"},
        {uint128_t(1'000'000'000'005ULL), "1.0조", "1조5", "1조5"},
        {uint128_t(200'000'000ULL), "2억", "2억", "2억"},
    };
    for (const Case& c : korean) {
        EXPECT_EQ(GameMaster::toStringShortText(c.value.lower()), c.shortText) << c.value.str();
        EXPECT_EQ(GameMaster::toStringHarfText(c.value), c.harf) << c.value.str();
        EXPECT_EQ(GameMaster::toStringFullText(c.value), c.full) << c.value.str();
    }
    // Signed amounts read as unsigned.
    EXPECT_EQ(GameMaster::toStringShortText(-1), GameMaster::toStringShortText(~std::uint64_t{0}));
    // Puts the western units back, as the formats would otherwise stay Korean for whatever runs
    // next in this process.
    useWesternUnits();
}

TEST(NumberText, TimesAndOrdinals)
{
    // The time texts are looked up by key in the shared loader, so plain formats are put there
    // first.
    DataLoader* loader = DataLoader::getInstance();
    loader->textTable["#MinLeft"] = "%d min";
    loader->textTable["#HourLeft"] = "%d h";
    loader->textTable["#SDayLeft"] = "%d d";
    // Zero minutes still read as 1 min. Larger units are cut to whole ones: 1439 / 60 gives 23 h,
    // and 4000 / 1440 gives 2 d.
    const std::pair<int, std::string> timesLeft[] = {
        {0, "1 min"}, {59, "59 min"}, {60, "1 h"}, {1439, "23 h"}, {1440, "1 d"}, {4000, "2 d"},
    };
    for (const auto& [minutes, text] : timesLeft)
        EXPECT_EQ(GameMaster::toStringTimeLeft(minutes), text) << minutes;

    // Minutes run on past 59, as this form has no hours: 3725 = 62 * 60 + 5.
    EXPECT_STREQ(AUtil::toStringMMSS(3725), "62:05");
    // 90061 seconds are one day, one hour, one minute and one second. This form shows the hour
    // within the day, not 25.
    EXPECT_EQ(AUtil::toStringHMS(90061), "1:01:01");
    // Days and hours appear only once they are reached, but minutes stay even at zero.
    EXPECT_EQ(AUtil::toStringDHMS(59), "00:59");
    EXPECT_EQ(AUtil::toStringDHMS(3600), "01:00:00");
    EXPECT_EQ(AUtil::toStringDHMS(90061), "1D 01:01:01");
    // Seconds are cut here, so anything under a minute reads 00M.
    EXPECT_EQ(AUtil::toStringDHM(59), "00M");
    EXPECT_EQ(AUtil::toStringDHM(90061), "1D 01H 01M");

    // The marker st/nd/rd/th inside the sentence is what gets replaced by a single suffix. For 0
    // it is removed and the space before it stays.
    const std::string place = "You are st/nd/rd/th";
    loader->language = Language::English;
    const std::pair<int, std::string> ordinals[] = {{1, "st"}, {2, "nd"}, {3, "rd"}, {0, ""}, {12, "th"}, {21, "th"}};
    for (const auto& [number, suffix] : ordinals)
        EXPECT_EQ(AUtil::formatEnglishSt(place, number), "You are " + suffix) << number;
    EXPECT_EQ(AUtil::getLvString(), "Lv.");
    loader->language = Language::French;
    EXPECT_EQ(AUtil::formatEnglishSt(place, 2), "You are er");
    EXPECT_EQ(AUtil::getLvdString(), "Nv.%d");
    // Korean has no such suffix and returns the sentence untouched, marker included. The shared
    // loader is left on Korean, so a later test that needs another language must set it.
    loader->language = Language::Korean;
    EXPECT_EQ(AUtil::formatEnglishSt(place, 2), place);
}

} // namespace

namespace {

/// The least of a JSON value that the readers use.
struct FakeJson {
    int number = 0;
    std::string text;
    bool isNumber = true;
    // A value of the wrong type reads as zero instead of failing, which the reader tests for "t"
    // rely on.
    int int_value() const { return isNumber ? number : 0; }
    double number_value() const { return isNumber ? number : 0.0; }
    const std::string& string_value() const
    {
        // The function returns a reference, so the empty text has to outlive the call; a local
        // string would dangle.
        static const std::string none;
        return isNumber ? none : text;
    }
};

TEST(GameMaster, SceneStateSavePathAndJsonReaders)
{
    GameMaster* master = GameMaster::getInstance();
    // The singleton may carry a scene from an earlier test, so the start is fixed first.
    master->setCurScene(0);
    master->setSceneState(3);
    EXPECT_EQ(master->getOldScene(), 0);
    EXPECT_EQ(master->getCurScene(), 3);
    // Setting the same state again still moves the current scene into the old one, so both are now
    // 3.
    master->setSceneState(3);
    EXPECT_EQ(master->getOldScene(), 3);
    // With the closing slash a file name can be appended directly.
    EXPECT_EQ(master->getSavePath().back(), '/');

    // The transparent comparator lets the map be searched with a string view or literal without
    // building a std::string.
    const std::map<std::string, FakeJson, std::less<>> object = {{"n", {5, "", true}}, {"t", {0, "five", false}}};
    EXPECT_EQ(GameMaster::getObjIntValue(object, "n"), 5);
    EXPECT_EQ(GameMaster::getObjIntValue(object, "t"), 0);
    // A missing key gives the same 0 as a value of the wrong type, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(GameMaster::getObjIntValue(object, "missing"), 0);
    EXPECT_EQ(GameMaster::getObjStrValue(object, "t"), "five");
    EXPECT_EQ(GameMaster::getObjStrValue(object, "n"), "");
    EXPECT_EQ(GameMaster::getObjDoubleValue(object, "n"), 5.0);

    EXPECT_EQ(GameMaster::pvpMedalDropProbSum[5].get(), 10000);
    EXPECT_EQ(GameMaster::pvpMedalDropProbSum[2].get(), 9570);
}

TEST(GameMaster, ResetRunsItsStepsInOrderAndPutsPackagesBackOnSale)
{
    // The hooks stay registered for the life of the process, so they hold their record themselves.
    auto steps = std::make_shared<std::vector<int>>();
    // The hooks are added in the order 5, 1, 4 on purpose: a result of 1, 4, 5 can then only come
    // from the step, not from the order of registration.
    GameMaster::addResetHook(GameMaster::ResetStep::ClearPlayer, [steps] { steps->push_back(5); });
    GameMaster::addResetHook(GameMaster::ResetStep::StopBattle, [steps] { steps->push_back(1); });
    GameMaster::addResetHook(GameMaster::ResetStep::RemoveObjects, [steps] { steps->push_back(4); });
    // All three packages start off sale. After the reset only "bought" is back on sale, while
    // package500 and package501 stay off.
    auto& packages = DataLoader::getInstance()->shopPackageList;
    packages.resize(3);
    packages[0].key = "bought";
    packages[0].isOnSale = false;
    packages[1].key = "package500";
    packages[1].isOnSale = false;
    packages[2].key = "package501";
    packages[2].isOnSale = false;
    GameMaster::getInstance()->resetGame();
    EXPECT_EQ(*steps, (std::vector<int>{1, 4, 5}));
    EXPECT_TRUE(packages[0].isOnSale);
    EXPECT_FALSE(packages[1].isOnSale);
    EXPECT_FALSE(packages[2].isOnSale);
    // Takes the made-up packages out of the shared loader again.
    packages.clear();
}

} // namespace
