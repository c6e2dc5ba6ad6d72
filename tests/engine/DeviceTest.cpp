/*
 * Checks, with a table of locale names, which language the game picks and which code it gives that
 * language.
 */
#include "engine/base/Device.h"

#include <gtest/gtest.h>

using namespace engine::device;

TEST(Device, TheLanguageComesFromTheLocaleName)
{
    // Chinese is the case where the region decides: TW and HK give Traditional, CN or no region
    // Simplified. Elsewhere region, encoding and modifier change nothing, and unknown names fall
    // back to English.
    const std::pair<std::string_view, Language> cases[] = {
        {"ko_KR.UTF-8", Language::Korean},
        {"en_US.UTF-8", Language::English},
        {"zh_CN.UTF-8", Language::ChineseSimplified},
        {"zh_TW.UTF-8", Language::ChineseTraditional},
        {"zh_HK", Language::ChineseTraditional},
        {"zh", Language::ChineseSimplified},
        {"ja_JP.eucJP", Language::Japanese},
        {"de_DE@euro", Language::German},
        {"nb_NO.UTF-8", Language::Norwegian},
        {"pt_BR", Language::Portuguese},
        {"vi_VN", Language::Vietnamese},
        {"th_TH.UTF-8", Language::Thai},
        {"C.UTF-8", Language::English},
        {"POSIX", Language::English},
        {"", Language::English},
        {"xx_YY", Language::English},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(languageOfLocale(locale), language) << locale;
    EXPECT_EQ(languageCode(Language::Korean), "ko");
    EXPECT_EQ(languageCode(Language::ChineseTraditional), "zh");
}
