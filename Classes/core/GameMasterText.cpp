/*
 * Turns numbers into the text players read: digits with commas, amounts split into named units,
 * and time left. The unit tables are shared static state that setGoldUnits fills for a language,
 * so it has to run before the unit texts are wanted. The tables run from the smallest unit up, and
 * the writers walk them from the top down, as far as GoldTextType_Max reaches.
 */
#include "core/GameMaster.h"

#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"

#include <limits>

// A size of 0 marks a slot without a unit, which the loops skip.
std::array<std::uint64_t, GameMaster::maxGoldUnits> GameMaster::GoldTextFormatValue = {
    10'000ULL, 100'000'000ULL, 1'000'000'000'000ULL, 10'000'000'000'000'000ULL, 0, 0};
std::array<std::string, GameMaster::maxGoldUnits> GameMaster::GoldTextFullFormat;
std::array<std::string, GameMaster::maxGoldUnits> GameMaster::GoldTextShortFormat;
int GameMaster::GoldTextType_Max = 4;

namespace {

constexpr std::size_t commaGroup = 3;
constexpr int minutesPerHour = 60;
constexpr int minutesPerDay = 1440;
constexpr int lastMinuteCount = 59;

/// A unit's whole-number format with the count; a count past 64 bits still prints whole.
std::string unitText(const std::string& format, const bingint::uint128_t& count)
{
    constexpr std::uint64_t widest = std::numeric_limits<std::int64_t>::max();
    // Counts that fit a signed 64-bit number go through the format's own %d. Larger ones are
    // printed to a string first, with %d swapped for %s to take it.
    if (count <= bingint::uint128_t(widest))
        return formatText(format, {static_cast<std::int64_t>(count.lower())});
    std::string asText = format;
    const std::size_t at = asText.find("%d");
    // A format without %d has no place for the count and is returned unchanged.
    if (at == std::string::npos)
        return format;
    asText.replace(at, 2, "%s");
    return formatText(asText, {count.str()});
}

/// Units from `limit` down: each unit the value reaches is written, until `limit` units are.
std::string unitsText(bingint::uint128_t value, int limit)
{
    std::string text;
    int written = 0;
    // Units the value does not reach are passed over without using up the limit. With units of
    // 10,000 and 100,000,000, the value 123,456,789 gives counts of 1 and 2,345 and leaves 6,789.
    for (int unit = GameMaster::GoldTextType_Max - 1; unit >= 0 && written < limit; --unit) {
        const bingint::uint128_t size = GameMaster::GoldTextFormatValue[unit];
        // Skipping a size of 0 also keeps the division below from dividing by zero.
        if (!size || value < size)
            continue;
        const auto [count, rest] = divmod(value, size);
        text += unitText(GameMaster::GoldTextFullFormat[unit], count);
        value = rest;
        ++written;
    }
    // The remainder is written when there was room for more units, or when the full text was asked
    // for. So the 6,789 above is dropped with a limit of 2 and kept with maxGoldUnits.
    if (value && (limit == GameMaster::maxGoldUnits || written < limit))
        text += value.str();
    return text.empty() ? "0" : text;
}

} // namespace

std::string& GameMaster::toStringCommaEx(std::string& digits)
{
    // A leading minus is not a digit: "-123456" has to become "-123,456", not "-,123,456".
    const std::size_t first = !digits.empty() && digits.front() == '-' ? 1 : 0;
    // The length test keeps the unsigned subtraction from wrapping on short strings, and std::min
    // does the same for the last step: "1234" gets its comma at 1, then moves to 0 and stops.
    if (digits.size() > first + commaGroup)
        for (std::size_t at = digits.size() - commaGroup; at > first; at -= std::min(at, commaGroup))
            digits.insert(at, ",");
    return digits;
}

std::string GameMaster::toStringCommaEx(std::int64_t value)
{
    std::string digits = std::to_string(value);
    return toStringCommaEx(digits);
}

std::string GameMaster::toStringCommaEx(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    return toStringCommaEx(digits);
}

std::string GameMaster::toStringCommaEx(const bingint::uint128_t& value)
{
    std::string digits = value.str();
    return toStringCommaEx(digits);
}

std::string GameMaster::toStringFullText(const bingint::uint128_t& value)
{
    return unitsText(value, maxGoldUnits);
}

std::string GameMaster::toStringCommaKEx(std::uint64_t value)
{
    // The division drops the remainder, so 1,999 gives "1K" and anything under 1,000 gives "0K".
    return toStringCommaEx(value / 1000) + "K";
}

std::string GameMaster::toStringHarfText(const bingint::uint128_t& value)
{
    return unitsText(value, 2);
}

std::string GameMaster::toStringShortText(std::uint64_t value)
{
    for (int unit = GoldTextType_Max - 1; unit >= 0; --unit) {
        const std::uint64_t size = GoldTextFormatValue[unit];
        if (size == 0 || value < size)
            continue;
        // An exact multiple uses the whole-number format, anything else the fractional one: with a
        // unit of 1,000, 2,000 passes 2 to the first and 1,500 passes 1.5 to the second.
        if (value % size == 0)
            return formatText(GoldTextFullFormat[unit], {value / size});
        const auto count = static_cast<float>(static_cast<double>(value) / static_cast<double>(size));
        return formatText(GoldTextShortFormat[unit], {static_cast<double>(count)});
    }
    return std::to_string(value);
}

std::string GameMaster::toStringTimeLeft(int minutes)
{
    const DataLoader* loader = DataLoader::getInstance();
    // Zero or negative time still shows as 1 minute.
    if (minutes <= lastMinuteCount)
        return formatText(loader->getTextkeyData(std::string_view("#MinLeft")), {std::max(minutes, 1)});
    // Days and hours are rounded down: 2,879 minutes is 1 day, and 1,439 minutes is 23 hours.
    if (minutes >= minutesPerDay)
        return formatText(loader->getTextkeyData(std::string_view("#SDayLeft")), {minutes / minutesPerDay});
    return formatText(loader->getTextkeyData(std::string_view("#HourLeft")), {minutes / minutesPerHour});
}

void GameMaster::setGoldUnits(int language, const std::array<std::string, 4>& full,
                              const std::array<std::string, 4>& shortFormats)
{
    // The caller supplies four units; the fifth and sixth are set below, for the languages that
    // count in thousands.
    for (std::size_t n = 0; n < full.size(); ++n) {
        GoldTextFullFormat[n] = full[n];
        GoldTextShortFormat[n] = shortFormats[n];
    }
    switch (language) {
    case Language::English:
    case Language::French:
    case Language::German:
    case Language::Spanish:
    case Language::Russian:
    case Language::Portuguese:
    case Language::Thai:
    case Language::Vietnamese:
    case Language::Indonesian:
        GoldTextType_Max = 6;
        GoldTextFormatValue = {1'000ULL,
                               1'000'000ULL,
                               1'000'000'000ULL,
                               1'000'000'000'000ULL,
                               1'000'000'000'000'000ULL,
                               1'000'000'000'000'000'000ULL};
        GoldTextFullFormat[4] = "%daa";
        GoldTextShortFormat[4] = "%.1faa";
        GoldTextFullFormat[5] = "%dbb";
        GoldTextShortFormat[5] = "%.1fbb";
        break;
    default:
        // Formats 4 and 5 may still hold text from an earlier language, but a count of 4 keeps the
        // loops from reaching them.
        GoldTextType_Max = 4;
        GoldTextFormatValue = {10'000ULL, 100'000'000ULL, 1'000'000'000'000ULL, 10'000'000'000'000'000ULL, 0, 0};
        break;
    }
}
