/*
 * Finds the user's language from the locale variables in the environment, and the process's memory
 * use from Linux's /proc. One table serves both directions between languages and codes, with the
 * codes it lacks or holds twice settled before the search.
 */
#include "engine/base/Device.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

namespace engine::device {

namespace {

// "zh" stands here twice, so a search by code alone would always stop at Simplified.
constexpr std::array<std::pair<Language, std::string_view>, 23> codes{{
    {Language::English, "en"},    {Language::ChineseSimplified, "zh"},
    {Language::French, "fr"},     {Language::Italian, "it"},
    {Language::German, "de"},     {Language::Spanish, "es"},
    {Language::Dutch, "nl"},      {Language::Russian, "ru"},
    {Language::Korean, "ko"},     {Language::Japanese, "ja"},
    {Language::Hungarian, "hu"},  {Language::Portuguese, "pt"},
    {Language::Arabic, "ar"},     {Language::Norwegian, "nb"},
    {Language::Polish, "pl"},     {Language::Turkish, "tr"},
    {Language::Ukrainian, "uk"},  {Language::Romanian, "ro"},
    {Language::Bulgarian, "bg"},  {Language::ChineseTraditional, "zh"},
    {Language::Thai, "th"},       {Language::Vietnamese, "vi"},
    {Language::Indonesian, "id"},
}};

constexpr double kibPerMib = 1024;

} // namespace

Language languageOfLocale(std::string_view locale)
{
    // "ko_KR.UTF-8" becomes "ko_KR", then "ko" and "KR".
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find_first_of("_-"));
    // The size test matters: with no separator, substr would start past the end and throw.
    const std::string_view region = language.size() < name.size() ? name.substr(language.size() + 1) : "";
    if (language == "zh")
        return region == "TW" || region == "HK" || region == "MO" || region == "Hant" ? Language::ChineseTraditional
                                                                                      : Language::ChineseSimplified;
    // The table knows Norwegian only as "nb".
    if (language == "no" || language == "nn")
        return Language::Norwegian;
    if (language == "in")
        return Language::Indonesian;
    for (const auto& [known, code] : codes) {
        if (code == language)
            return known;
    }
    // The "C" and "POSIX" locales end here too.
    return Language::English;
}

Language language()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty variable counts as unset, but the first one with a value decides, even if its
        // language is unknown.
        if (const char* value = std::getenv(variable); value && *value)
            return languageOfLocale(value);
    }
    return Language::English;
}

std::string_view languageCode(Language language)
{
    for (const auto& [known, code] : codes) {
        if (known == language)
            return code;
    }
    return "en";
}

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The kernel reports kB: "VmRSS: 20480 kB" gives 20, as stod stops at the unit.
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stod(line.substr(line.find_first_of("0123456789"))) / kibPerMib;
    return 0;
}

} // namespace engine::device
