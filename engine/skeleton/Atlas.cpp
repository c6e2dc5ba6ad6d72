/*
 * Turns the text of an atlas into pages and the regions on them, in one pass over its lines. A
 * line without a colon names a page or a region, and a line with one sets a value on whichever was
 * named last. Bad values are thrown as an AtlasError by the helpers and caught in parseAtlas,
 * which gives either a whole atlas or none.
 */
#include "engine/skeleton/Rig.h"

#include <charconv>

namespace engine {

namespace {

std::string_view trim(std::string_view text)
{
    // The carriage return is included because lines are split at the newline alone, which leaves
    // it on text with Windows line ends.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

/// The comma-separated whole numbers of a value such as "2, 34"; false when there are not exactly `count`.
template <std::size_t count>
bool numbers(std::string_view value, std::array<float, count>& out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t comma = value.find(',');
        const std::string_view part = trim(value.substr(0, comma));
        int parsed = 0;
        const auto [end, failure] = std::from_chars(part.data(), part.data() + part.size(), parsed);
        // The number must fill its whole part, so "1.5" and an empty part both fail.
        if (failure != std::errc() || end != part.data() + part.size())
            return false;
        out[i] = static_cast<float>(parsed);
        // A comma must be missing after the last number and only there. With a count of 2, "2, 34"
        // passes, "2" fails in the first round and "2, 34, 5" in the second.
        if ((comma == std::string_view::npos) != (i + 1 == count))
            return false;
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
    }
    return true;
}

struct AtlasError {
    std::string message;
};

// Keys that match no branch are ignored without an error. "bounds" sets what "xy" and "size" set
// together, and "offsets" what "offset" and "orig" do, so the later line wins.
void readRegionValue(AtlasRegion& region, std::string_view key, std::string_view value)
{
    std::array<float, 2> pair;
    std::array<float, 4> quad;
    const auto need = [&](bool good) {
        if (!good)
            throw AtlasError{"region \"" + region.name + "\" has a bad " + std::string(key)};
    };
    if (key == "rotate") {
        need(value == "true" || value == "false" || value == "90" || value == "0");
        region.rotated = value == "true" || value == "90";
    } else if (key == "xy") {
        need(numbers(value, pair));
        region.position = {pair[0], pair[1]};
    } else if (key == "size") {
        need(numbers(value, pair));
        region.size = {pair[0], pair[1]};
    } else if (key == "orig") {
        need(numbers(value, pair));
        region.original = {pair[0], pair[1]};
    } else if (key == "offset") {
        need(numbers(value, pair));
        region.offset = {pair[0], pair[1]};
    } else if (key == "bounds") {
        need(numbers(value, quad));
        region.position = {quad[0], quad[1]};
        region.size = {quad[2], quad[3]};
    } else if (key == "offsets") {
        need(numbers(value, quad));
        region.offset = {quad[0], quad[1]};
        region.original = {quad[2], quad[3]};
    }
}

} // namespace

std::optional<Atlas> parseAtlas(std::string_view text, std::string* error)
{
    Atlas atlas;
    // True at the start and after each blank line: the next line without a colon then names a page
    // instead of a region.
    bool pageNext = true;
    bool inRegion = false;
    try {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string_view raw = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            const std::string_view line = trim(raw);
            if (line.empty()) {
                pageNext = true;
                continue;
            }
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                if (pageNext) {
                    atlas.pages.push_back({std::string(line), {}});
                    pageNext = inRegion = false;
                } else {
                    atlas.regions.push_back({});
                    atlas.regions.back().name = line;
                    // An index into the pages, never negative here, since the first line without a
                    // colon always makes a page.
                    atlas.regions.back().page = static_cast<int>(atlas.pages.size()) - 1;
                    inRegion = true;
                }
                continue;
            }
            if (atlas.pages.empty())
                throw AtlasError{"a value comes before the first page"};
            const std::string_view key = trim(line.substr(0, colon));
            const std::string_view value = trim(line.substr(colon + 1));
            if (inRegion) {
                readRegionValue(atlas.regions.back(), key, value);
            } else if (key == "size") {
                std::array<float, 2> size;
                if (!numbers(value, size))
                    throw AtlasError{"page \"" + atlas.pages.back().file + "\" has a bad size"};
                atlas.pages.back().size = {size[0], size[1]};
            }
        }
    } catch (const AtlasError& failure) {
        if (error)
            *error = failure.message;
        return std::nullopt;
    }
    if (atlas.pages.empty()) {
        if (error)
            *error = "no pages";
        return std::nullopt;
    }
    // Checked only after the last line, as a region's values may come in any order.
    for (AtlasRegion& region : atlas.regions) {
        if (region.size.width <= 0 || region.size.height <= 0) {
            if (error)
                *error = "region \"" + region.name + "\" has no size";
            return std::nullopt;
        }
        // Without a usable original size, the region's own size stands in for it.
        if (region.original.width <= 0 || region.original.height <= 0)
            region.original = region.size;
    }
    return atlas;
}

} // namespace engine
