/*
 * Works out the hours of the fame payouts on the device's clock and writes them into a translated
 * text. The label gets its font in every language, but its text is replaced and fitted only
 * outside Korean.
 */
#include "guildwar/WarPayoutText.h"

#include "app/BaseLayer.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "engine/ui/Text.h"

namespace {

constexpr int firstPayoutUtc = 3;
constexpr int payoutStep = 3;
constexpr int dayHours = 24;
constexpr int secondsAnHour = 3600;

} // namespace

std::array<int, 6> warPayout::localHours(int offsetHours)
{
    std::array<int, 6> hours{};
    for (std::size_t i = 0; i < 5; ++i) {
        // With offset 12 the hours are 15, 18, 21, 24 and 27, the last becoming 3; with -8 the
        // first is -5 and becomes 19.
        int hour = offsetHours + firstPayoutUtc + static_cast<int>(i) * payoutStep;
        if (hour > dayHours)
            hour %= dayHours;
        else if (hour < 0)
            hour += dayHours;
        hours[i] = hour;
    }
    hours[5] = hours[4];
    return hours;
}

void warPayout::show(engine::Text* label, std::string_view key, float minimumFontSize)
{
    const int language = DataLoader::getInstance()->language;
    BaseLayer::localFontTTF(label);
    if (language == Language::Korean)
        return;
    // The division drops part hours: an offset of 19800 seconds counts as 5.
    const auto h = localHours(static_cast<int>(AUtil::time_offset() / secondsAnHour));
    label->setString(formatText(textOf(key), {h[0], h[1], h[2], h[3], h[4], h[5]}));
    AUtil::fitTextCustomSizeHeight(label, minimumFontSize);
}
