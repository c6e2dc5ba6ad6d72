#pragma once

#include "core/plain/AValue.h"
#include "core/plain/Format.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
class Text;
} // namespace engine

/// A point or direction in the battle's three-dimensional space, y being the height.
struct AVec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

/// A span of a skeleton's timeline at 30 frames per second, played at a speed.
struct ATimedAnimation {
    float start = 0;
    float duration = 0;
    float speed = 1;
};

/// The game's toolbox: formatting into a shared buffer, random spreads, label fitting, the character classes of typed
/// names, banned words, text trimming, clock texts, the inventory limits and the pools of reusable list rows.
class AUtil {
public:
    static constexpr std::size_t bufferSize = 8192;
    /// Characters that names may hold besides letters and digits.
    static constexpr std::string_view allowedCharacters = "-_[]()<>";
    static constexpr std::string_view bannedReplacement = "**";
    /// Stands in a text where an English ordinal suffix goes.
    static constexpr std::string_view ordinalPlaceholder = "st/nd/rd/th";

    static AUtil* getInstance();
    virtual ~AUtil() = default;

    int getMaxToolCount() const { return toolLimit.get(); }
    int getMaxGsterCount() const { return gangsterLimit.get(); }

    /// Formats into the shared buffer, cut to fit; valid until the next call that uses it.
    static const char* format(std::string_view format, std::initializer_list<FormatArg> values);
    /// Formats into the caller's buffer, cut to fit.
    static const char* formatBuff(char* buffer, std::size_t capacity, std::string_view format,
                                  std::initializer_list<FormatArg> values);

    /// A random value within value ± value × ratio, never below 1.
    static std::int64_t randVariable(std::int64_t value, double ratio);

    /// Shrinks a one-line label until it fits 95% of its own width, or of `width`.
    static void fitTextCustomSizeWidth(engine::Text* label, float minimumFontSize);
    static void fitTextCustomSizeWidth(engine::Text* label, float width, float minimumFontSize);
    /// Gives a boxed label `text` at the size that `fitTextCustomSizeWidth` reaches from `layoutSize`, but starts from
    /// the size the label was last fitted to, so that a new value of about the same width is laid out a few times
    /// rather than once for every point it shrinks.
    static void refitTextCustomSizeWidth(engine::Text* label, std::string_view text, float layoutSize,
                                         float minimumFontSize);
    /// Wraps a label at its width and shrinks it until it fits its height.
    static void fitTextCustomSizeHeight(engine::Text* label, float minimumFontSize);

    static bool IsEnglish(char c);
    static bool IsNumeric(char c);
    static bool IsAllowedCharacter(char c);
    /// ASCII punctuation that names may not hold.
    static bool IsSpecial(char c);
    static bool IsKorean(char) { return false; }
    /// The weight of a name, byte by byte: a letter or digit weighs 1, and so does a "#" among the first
    /// `markPlaces` bytes; any other byte weighs 2 and hides the two after it, as the first of a three-byte
    /// character. -1 at a byte for which `IsSpecial` holds.
    static int nameWeight(std::string_view text, std::size_t markPlaces = 0);

    /// Reads the banned words from "#BanText" once.
    void loadBanText();
    /// True when the text holds a banned word; the first one found is kept.
    bool IsNotAllowedCharacter(const std::string& text);
    /// Replaces every banned word by "**".
    void setNotAllowedCharacter(std::string& text) const;
    const std::string& getLastBannedWord() const { return lastBannedWord; }

    /// Replaces every `search` by `replace`, not searching the inserted text again; an empty search changes nothing.
    static void replaceStringInPlace(std::string& subject, std::string_view search, std::string_view replace);
    static void trim(std::string& text);
    /// At most `limit` characters, with ".." when cut.
    static std::string trimUtf8Text(const std::string& text, std::size_t limit);
    static void checkUrl(std::string& path);

    /// The local time's offset from UTC in seconds.
    static double time_offset();
    /// The device's language as the server expects it: "zh-TW", "zh-CN" or a two-letter code.
    static std::string getCurrentLanguageCode();
    static double getLocaleTimeDouble();
    /// Milliseconds of the wall clock, wrapping at 32 bits.
    static std::int32_t getTick();

    /// Takes the last pooled gangster row that holds a child at `shapedBy`, or nothing. The book and the pickers
    /// share the pool but lay out their rows differently, so each takes only rows of its own shape.
    static engine::Ref<engine::Node> allocTumbleGsterCell(std::string_view shapedBy);
    /// Releases every pooled row.
    static void clearTumbleCells();

    /// Layout helpers of the phone's screens that the desktop's layouts do not need: they change nothing.
    static void uiSetLayoutScale(engine::Node*, int, bool) {}
    static void uiSetLayoutScale(engine::Node*, engine::Size) {}
    static void setMultiLineHeight(engine::Text*, float) {}
    static void setResolutionSpaceCamera(engine::Node*, float) {}

    /// 0 to n - 1 from the game's own generator; 0 for n of 0 or less.
    static std::int64_t random(std::int64_t n);
    /// Sets the state of `random`; 0 seeds it from the clock at the next draw.
    static void seedRandom(std::int64_t state) { randomState = state; }
    static double fgRangeRand(double low, double high);
    static ATimedAnimation createAnimation(int firstFrame, int lastFrame, float speed);
    static engine::Vec2 truncate(engine::Vec2 vector, float length);
    static AVec3 truncate(AVec3 vector, float length);
    /// x taken from the range b..a to the range d..c.
    static double map(double x, double a, double b, double c, double d);
    static engine::Vec2 rotateRandom(engine::Vec2 vector);
    static float getAngle(AVec3 vector);
    static double lengthdir_x(double length, double degrees);
    static double lengthdir_y(double length, double degrees);
    /// The distance in the ground plane.
    static float distance2d(AVec3 a, AVec3 b);
    /// Whether a mover at `position` heading `direction` has reached or passed `target`.
    static bool isArrival(AVec3 position, AVec3 direction, AVec3 target);
    static bool isArrivalNoHeight(AVec3 position, AVec3 direction, AVec3 target);

    static const char* toString(std::string_view text, std::int64_t number);
    static const char* toStringCount(std::int64_t number);
    static const char* toStringRate(double rate);
    static const char* toStringRate(int rate);
    static const char* toStringBonus(std::int64_t number);
    static const char* toStringPage(int page, int pages);

    /// Minutes and seconds, the minutes not wrapped; in the shared buffer.
    static const char* toStringMMSS(std::int64_t seconds);
    static std::string toStringHMS(std::int64_t seconds);
    static std::string toStringDHMS(std::int64_t seconds);
    static std::string toStringDHM(std::int64_t seconds);
    /// Fills the ordinal placeholder for `number` in the languages that use one.
    static std::string formatEnglishSt(std::string text, int number);
    static std::string getLvString();
    static std::string getLvdString();

    /// Pools of ready-made rows of the gangster list and the medal inventory and set lists.
    static std::vector<engine::Ref<engine::Node>> tumbleGsterCell;
    static std::vector<engine::Ref<engine::Node>> tumbleMedalInvCell;
    static std::vector<engine::Ref<engine::Node>> tumbleMedalSetCell;
    static char m_buffer[bufferSize];

private:
    AUtil();

    std::vector<std::string> bannedWords;
    std::string lastBannedWord;
    AValue<int> toolLimit;
    AValue<int> gangsterLimit;
    /// The state of `random`; 0 until first use.
    static std::int64_t randomState;
};
