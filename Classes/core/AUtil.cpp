/*
 * Collects helpers for text, names, clocks, random numbers and geometry, most of them static and
 * free of state. The const char* texts are written by format into the one shared buffer, so each
 * must be used or copied before the next; the std::string texts are independent. Two random
 * sources live side by side: random advances its own seedable state, while the other random
 * helpers draw from lrand48. The banned words belong to the single instance, and loadBanText has
 * to run before the checks that use them, since an empty list matches nothing.
 */
#include "core/AUtil.h"

#include "core/DataLoader.h"
#include "core/plain/DataTable.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Utf.h"
#include "engine/base/Device.h"
#include "engine/base/WallClock.h"
#include "engine/scene/Node.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

std::vector<engine::Ref<engine::Node>> AUtil::tumbleGsterCell;
std::vector<engine::Ref<engine::Node>> AUtil::tumbleMedalInvCell;
std::vector<engine::Ref<engine::Node>> AUtil::tumbleMedalSetCell;
char AUtil::m_buffer[AUtil::bufferSize];
std::int64_t AUtil::randomState = 0;

namespace {

constexpr int maxTools = 900;
constexpr int maxGangsters = 400;
constexpr double degreesToRadians = 0.017453292;
constexpr double pi = 3.141592;
constexpr float arrivalDistance = 0.5f;
constexpr float flatArrivalDistance = 1.5f;
constexpr double animationFrameRate = 30;

constexpr std::int64_t secondsPerMinute = 60;
constexpr std::int64_t secondsPerHour = 3600;
constexpr std::int64_t secondsPerDay = 86400;

/// A step of the game's own linear congruential generator, in wrapping signed 64-bit arithmetic.
std::int64_t lcgStep(std::int64_t state)
{
    // The product is formed in unsigned arithmetic because signed overflow is undefined. The state
    // may come out negative, which random allows for.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(state) * 1103515245ULL + 12345ULL);
}

float lengthOf(AVec3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// True when the target is nearer than the threshold and lies behind the heading. For a position at
// the origin, heading (1, 0, 0) and threshold 0.5, a target at x = -0.2 counts as passed and one
// at x = 0.2 does not. Only the sign of the dot product matters, so the direction need not have
// length 1. A step that carries the mover beyond the threshold past the target is not noticed.
bool passed(AVec3 position, AVec3 direction, AVec3 target, float threshold)
{
    const AVec3 toTarget{target.x - position.x, target.y - position.y, target.z - position.z};
    const float distance = lengthOf(toTarget);
    if (distance >= threshold)
        return false;
    // Standing exactly on the target counts as arrival, and the division below needs a distance
    // other than zero.
    if (distance == 0)
        return true;
    const float dot = (toTarget.x * direction.x + toTarget.y * direction.y + toTarget.z * direction.z) / distance;
    return dot < 0;
}

} // namespace

AUtil::AUtil() : toolLimit(maxTools), gangsterLimit(maxGangsters) {}

AUtil* AUtil::getInstance()
{
    static AUtil instance;
    return &instance;
}

const char* AUtil::format(std::string_view format, std::initializer_list<FormatArg> values)
{
    return formatBuff(m_buffer, bufferSize, format, values);
}

const char* AUtil::formatBuff(char* buffer, std::size_t capacity, std::string_view format,
                              std::initializer_list<FormatArg> values)
{
    if (!buffer || capacity == 0)
        return "";
    // The text is complete before the buffer is touched, so one argument may itself point into
    // that buffer. Two arguments both taken from the shared buffer would show the same, later
    // text.
    const std::string text = formatText(format, values);
    // The cut counts bytes and leaves room for the terminator, so it can fall inside a multi-byte
    // character.
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

std::int64_t AUtil::randVariable(std::int64_t value, double ratio)
{
    const double wide = static_cast<double>(value) * ratio;
    // A spread that does not fit a counter is no spread the game can show.
    const std::int64_t spread = std::isfinite(wide) && std::abs(wide) < 4e18 ? static_cast<std::int64_t>(wide) : 0;
    if (spread < 1)
        return 1;
    // A value of 100 with ratio 0.25 has a spread of 25, an offset of 0 to 49 and so a result of
    // 75 to 124. The 4e18 bound above keeps the doubled spread within 64 bits.
    const std::int64_t offset = lrand48() % (2 * spread);
    // A value at the top of the range stays there rather than wrapping.
    std::int64_t varied = 0;
    if (__builtin_add_overflow(value - spread, offset, &varied))
        varied = std::numeric_limits<std::int64_t>::max();
    // With a ratio above 1 the low end can fall below zero: value 2 and ratio 2 span -2 to 5
    // before this floor.
    return std::max<std::int64_t>(varied, 1);
}

bool AUtil::IsEnglish(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool AUtil::IsNumeric(char c)
{
    return c >= '0' && c <= '9';
}

bool AUtil::IsAllowedCharacter(char c)
{
    return c != '\0' && allowedCharacters.find(c) != std::string_view::npos;
}

bool AUtil::IsSpecial(char c)
{
    // These are the printable ASCII ranges around the digits and letters, without the space. Bytes
    // of multi-byte UTF-8 characters fall outside them whether char is signed or not.
    const bool punctuation =
        (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
    return punctuation && !IsAllowedCharacter(c);
}

int AUtil::nameWeight(std::string_view text, std::size_t markPlaces)
{
    constexpr std::size_t wideBytes = 3;
    constexpr int wideWeight = 2;
    int weight = 0;
    std::size_t index = 0;
    while (index < text.size()) {
        const char c = text[index];
        // The "#" test has to come before IsSpecial, which holds for "#" as well: "#a" weighs 2
        // with markPlaces 1 but is rejected with 0.
        if ((c == '#' && index < markPlaces) || IsEnglish(c) || IsNumeric(c)) {
            ++weight;
            ++index;
        } else if (IsSpecial(c)) {
            return -1;
        } else {
            weight += wideWeight;
            index += wideBytes;
        }
    }
    return weight;
}

void AUtil::loadBanText()
{
    if (!bannedWords.empty())
        return;
    const std::string text = DataLoader::getInstance()->getTextkeyData(std::string_view("#BanText"));
    for (const std::string_view word : splitList(text, ','))
        bannedWords.emplace_back(word);
}

bool AUtil::IsNotAllowedCharacter(const std::string& text)
{
    // The list's order decides which word is reported. lastBannedWord changes on a hit only, so it
    // still holds the earlier word after a text that passes.
    for (const std::string& word : bannedWords)
        if (text.find(word) != std::string::npos) {
            lastBannedWord = word;
            return true;
        }
    return false;
}

void AUtil::setNotAllowedCharacter(std::string& text) const
{
    // Words are replaced in list order, so an earlier one can break up a later one: with "ab"
    // before "abc", the text "abc" becomes "**c".
    for (const std::string& word : bannedWords)
        replaceStringInPlace(text, word, bannedReplacement);
}

void AUtil::replaceStringInPlace(std::string& subject, std::string_view search, std::string_view replace)
{
    if (search.empty())
        return;
    for (std::size_t at = subject.find(search); at != std::string::npos; at = subject.find(search, at)) {
        subject.replace(at, search.size(), replace);
        // Stepping over the inserted text makes the loop end even when it contains the search:
        // replacing "a" by "aa" in "aa" gives "aaaa".
        at += replace.size();
    }
}

void AUtil::trim(std::string& text)
{
    // The cast matters because isspace is undefined for negative values, which bytes of UTF-8 text
    // have where char is signed.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && blank(text[first]))
        ++first;
    text.erase(0, first);
}

std::string AUtil::trimUtf8Text(const std::string& text, std::size_t limit)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so a text this short fits without
    // being converted. The limit itself counts UTF-16 units, and the two dots come on top of it.
    if (text.size() <= limit)
        return text;
    const std::u16string units = utf8ToUtf16(text);
    if (units.size() <= limit)
        return text;
    return utf16ToUtf8(cutUtf16(units, limit)) + "..";
}

void AUtil::checkUrl(std::string& path)
{
    // An empty path stays empty, as a slash alone would name the root.
    if (!path.empty() && path.back() != '/')
        path += '/';
}

double AUtil::time_offset()
{
    const std::time_t now = engine::wallClock::seconds();
    std::tm utc{};
    gmtime_r(&now, &utc);
    // mktime reads the UTC fields as local time, so the difference from now is the zone's offset:
    // at UTC+9 it yields a moment 9 hours earlier and the result is 32400. The -1 lets mktime work
    // out daylight saving itself.
    utc.tm_isdst = -1;
    return std::difftime(now, std::mktime(&utc));
}

std::string AUtil::getCurrentLanguageCode()
{
    const int device = DataLoader::deviceLanguage();
    if (device == Language::ChineseTraditional)
        return "zh-TW";
    if (device == Language::ChineseSimplified)
        return "zh-CN";
    // The number is cast unchecked, so the game's language numbers must agree with the engine's.
    return std::string(engine::device::languageCode(static_cast<engine::device::Language>(device)));
}

double AUtil::getLocaleTimeDouble()
{
    return static_cast<double>(engine::wallClock::milliseconds()) / 1000.0;
}

std::int32_t AUtil::getTick()
{
    // Going through unsigned keeps the low 32 bits. The result can be negative and wraps about
    // every 49.7 days, so compare ticks by their difference and not by order.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(engine::wallClock::milliseconds()));
}

engine::Ref<engine::Node> AUtil::allocTumbleGsterCell(std::string_view shapedBy)
{
    for (auto cell = tumbleGsterCell.rbegin(); cell != tumbleGsterCell.rend(); ++cell) {
        if (!(*cell)->getChildByPath(shapedBy))
            continue;
        engine::Ref<engine::Node> taken = std::move(*cell);
        // The base of the following reverse iterator is the forward iterator to this same row.
        // Erasing invalidates the loop's iterator, so the function returns straight after.
        tumbleGsterCell.erase(std::next(cell).base());
        return taken;
    }
    return nullptr;
}

void AUtil::clearTumbleCells()
{
    tumbleGsterCell.clear();
    tumbleMedalInvCell.clear();
    tumbleMedalSetCell.clear();
}

std::int64_t AUtil::random(std::int64_t n)
{
    if (n <= 0)
        return 0;
    if (randomState == 0)
        randomState = engine::wallClock::seconds();
    // Three generator steps supply 11, 10 and 10 bits, packed into one number of 31 bits when the
    // steps are positive. The same seed therefore gives the same sequence of draws.
    const std::int64_t a = lcgStep(randomState);
    std::int64_t result = (a / 65536) % 2048;
    const std::int64_t b = lcgStep(a);
    result = (result << 10) ^ ((b / 65536) % 1024);
    const std::int64_t c = lcgStep(b);
    // The state advances by the third step's value added to it, and is not replaced by that value.
    // Changing this would alter the sequence a seed produces.
    randomState = static_cast<std::int64_t>(static_cast<std::uint64_t>(randomState) + static_cast<std::uint64_t>(c));
    result = (result << 10) ^ ((c / 65536) % 1024);
    // Negative steps give negative remainders; the promise is 0 to n - 1.
    result %= n;
    return result < 0 ? result + n : result;
}

double AUtil::fgRangeRand(double low, double high)
{
    // lrand48 gives 0 to 2^31 - 1, so the factor lies in 0 to just under 1. A draw of 2^30 between
    // 2 and 4 gives 3.
    return low + static_cast<double>(lrand48()) * std::ldexp(1.0, -31) * (high - low);
}

ATimedAnimation AUtil::createAnimation(int firstFrame, int lastFrame, float speed)
{
    // Frames 15 to 45 start at 0.5 seconds and last 1 second. The speed is passed on without
    // changing the duration.
    return {static_cast<float>(firstFrame / animationFrameRate),
            static_cast<float>((lastFrame - firstFrame) / animationFrameRate), speed};
}

engine::Vec2 AUtil::truncate(engine::Vec2 vector, float length)
{
    const double size = vector.length();
    // Shorter vectors are left alone and not stretched. A vector (3, 4) cut to 2.5 is scaled by
    // 0.5 to (1.5, 2).
    if (size <= length || size == 0)
        return vector;
    return vector * static_cast<float>(length / size);
}

AVec3 AUtil::truncate(AVec3 vector, float length)
{
    const float size = lengthOf(vector);
    if (size <= length || size == 0)
        return vector;
    const float scale = length / size;
    return {vector.x * scale, vector.y * scale, vector.z * scale};
}

double AUtil::map(double x, double a, double b, double c, double d)
{
    // Here a maps to c and b to d: x = 3 from 10..0 to 200..100 gives 130. The result is not
    // clamped outside the range, and a must differ from b.
    return (x - b) * (c - d) / (a - b) + d;
}

engine::Vec2 AUtil::rotateRandom(engine::Vec2 vector)
{
    // The angle is a whole number of degrees up to 9999; full turns drop out in sine and cosine,
    // so 450 acts like 90. The length is kept, and 90 degrees turns (1, 0) into about (0, -1).
    const double angle = static_cast<double>(lrand48() % 10000) * degreesToRadians;
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    return {vector.y * s + vector.x * c, vector.y * c - vector.x * s};
}

float AUtil::getAngle(AVec3 vector)
{
    // The result is in radians within the ground plane, from the x axis towards z, unlike the
    // degrees that the lengthdir functions take.
    return std::atan2(vector.z, vector.x);
}

double AUtil::lengthdir_x(double length, double degrees)
{
    return length * std::cos(degrees * pi / 180);
}

double AUtil::lengthdir_y(double length, double degrees)
{
    // The minus sign suits a y axis that points down: length 10 at 90 degrees gives about -10.
    return -(length * std::sin(degrees * pi / 180));
}

float AUtil::distance2d(AVec3 a, AVec3 b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool AUtil::isArrival(AVec3 position, AVec3 direction, AVec3 target)
{
    return passed(position, direction, target, arrivalDistance);
}

bool AUtil::isArrivalNoHeight(AVec3 position, AVec3 direction, AVec3 target)
{
    // The parameters are copies, so flattening them leaves the caller's vectors alone. A purely
    // vertical heading becomes zero and then counts as arrival only exactly on the target.
    position.y = direction.y = target.y = 0;
    return passed(position, direction, target, flatArrivalDistance);
}

const char* AUtil::toString(std::string_view text, std::int64_t number)
{
    return format("%s%d", {text, number});
}

const char* AUtil::toStringCount(std::int64_t number)
{
    return format("x%d", {number});
}

const char* AUtil::toStringRate(double rate)
{
    return format("%.2f%%", {rate});
}

const char* AUtil::toStringRate(int rate)
{
    return format("%d%%", {rate});
}

const char* AUtil::toStringBonus(std::int64_t number)
{
    if (number <= 0)
        return format("", {});
    return format("+%d", {number});
}

const char* AUtil::toStringPage(int page, int pages)
{
    return format("%d / %d", {page, pages});
}

const char* AUtil::toStringMMSS(std::int64_t seconds)
{
    return format("%02d:%02d", {seconds / secondsPerMinute, seconds % secondsPerMinute});
}

std::string AUtil::toStringHMS(std::int64_t seconds)
{
    // Whole days are dropped by the remainder: 90061 seconds give "1:01:01".
    return formatText("%d:%02d:%02d",
                      {seconds / secondsPerHour % 24, seconds / secondsPerMinute % 60, seconds % secondsPerMinute});
}

std::string AUtil::toStringDHMS(std::int64_t seconds)
{
    const std::int64_t days = seconds / secondsPerDay;
    const std::int64_t hours = seconds / secondsPerHour % 24;
    std::string text;
    // Hours appear whenever there are days, even at zero: 86405 gives "1D 00:00:05", 3661 gives
    // "01:01:01" and 59 gives "00:59".
    if (days > 0)
        text = formatText("%dD ", {days}) + formatText("%02d:", {hours});
    else if (hours > 0)
        text = formatText("%02d:", {hours});
    return text + formatText("%02d:", {seconds / secondsPerMinute % 60}) +
           formatText("%02d", {seconds % secondsPerMinute});
}

std::string AUtil::toStringDHM(std::int64_t seconds)
{
    const std::int64_t days = seconds / secondsPerDay;
    const std::int64_t hours = seconds / secondsPerHour % 24;
    std::string text;
    if (days > 0)
        text = formatText("%dD ", {days}) + formatText("%02dH ", {hours});
    else if (hours > 0)
        text = formatText("%02dH ", {hours});
    // Leftover seconds are cut off and not rounded, so 3659 gives "01H 00M" and 59 gives "00M".
    return text + formatText("%02dM", {seconds / secondsPerMinute % 60});
}

std::string AUtil::formatEnglishSt(std::string text, int number)
{
    const int language = DataLoader::getInstance()->language;
    // These languages get their text back untouched, including a placeholder if it holds one.
    switch (language) {
    case Language::ChineseSimplified:
    case Language::Korean:
    case Language::Japanese:
    case Language::ChineseTraditional:
    case Language::Russian: return text;
    default: break;
    }
    std::string_view suffix = "th";
    if (language == Language::French)
        suffix = "er";
    else if (number == 1)
        suffix = "st";
    else if (number == 2)
        suffix = "nd";
    else if (number == 3)
        suffix = "rd";
    else if (number == 0)
        suffix = "";
    // For number 2 in English, "2st/nd/rd/th" becomes "2nd". The text was taken by value, so the
    // caller's string does not change.
    replaceStringInPlace(text, ordinalPlaceholder, suffix);
    return text;
}

std::string AUtil::getLvString()
{
    return DataLoader::getInstance()->language == Language::French ? "Nv." : "Lv.";
}

// This returns a pattern whose %d the caller still has to fill through a formatter, unlike
// getLvString, whose text is ready to show.
std::string AUtil::getLvdString()
{
    return DataLoader::getInstance()->language == Language::French ? "Nv.%d" : "Lv.%d";
}
