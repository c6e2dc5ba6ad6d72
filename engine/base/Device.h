#pragma once

#include <string>
#include <string_view>

/// What the game may ask of the device it runs on.
namespace engine::device {

/// The device languages, numbered as the game stores and sends them; the game names them as plain numbers too.
namespace languages {
enum Language : int {
    English = 0,
    ChineseSimplified = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Dutch = 6,
    Russian = 7,
    Korean = 8,
    Japanese = 9,
    Hungarian = 10,
    Portuguese = 11,
    Arabic = 12,
    Norwegian = 13,
    Polish = 14,
    Turkish = 15,
    Ukrainian = 16,
    Romanian = 17,
    Bulgarian = 18,
    ChineseTraditional = 19,
    Thai = 20,
    Vietnamese = 21,
    Indonesian = 22,
};
} // namespace languages
using languages::Language;

/// The desktop's number among the platforms that the server knows.
inline constexpr int platform = 3;

/// The language of a locale name such as "ko_KR.UTF-8"; English for one that is not in the list.
Language languageOfLocale(std::string_view locale);

/// From the environment's locale (LC_ALL, then LC_MESSAGES, then LANG).
Language language();

/// The two-letter code of a language: "en", "ko", "zh" for both Chinese scripts.
std::string_view languageCode(Language language);

/// The memory this process holds in RAM, in MiB, from the kernel's own account; 0 where it gives none.
double residentMiB();

} // namespace engine::device
