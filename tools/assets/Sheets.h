#pragma once

#include "tools/assets/Problems.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace assets {

/// The icons of the game-icons set by name, each the inside of a 512-unit square.
class IconSet {
public:
    /// Reads the set's icons.json; an unreadable file gives an empty set.
    static IconSet read(const std::filesystem::path& file);

    const std::string* body(std::string_view name) const;
    bool empty() const { return icons.empty(); }

private:
    std::map<std::string, std::string, std::less<>> icons;
};

/// One picture of a source, as a standalone SVG document of its own size.
struct Picture {
    std::string name;
    std::string svg;
    int width = 0, height = 0;
    /// Left, top, right and bottom borders that keep their size when stretched; all 0 for none.
    std::array<int, 4> slice{};
    std::string file;
    int line = 0;
};

/// The pictures of one SVG source: the file itself when its root has a size, else each of its top-level symbols.
std::vector<Picture> readPictures(const std::filesystem::path& file, const IconSet& icons, Problems& problems);

/// A picture's place in a sheet.
struct Placement {
    const Picture* picture = nullptr;
    int x = 0, y = 0;
};

/// Packs pictures in rows onto one texture of at most `maxWidth`; gives the texture's size.
std::vector<Placement> packPictures(const std::vector<Picture>& pictures, int maxWidth, int& width, int& height);

/// Draws pictures at their places into a PNG file. False, with a problem, when one does not render.
bool renderSheet(const std::vector<Placement>& placements, int width, int height, const std::filesystem::path& png,
                 Problems& problems);

/// The property list that tells the game where each picture of a sheet is.
std::string sheetPropertyList(const std::vector<Placement>& placements, std::string_view texture);

/// The index that maps every picture name to the sheet that holds it.
std::string sheetIndex(const std::map<std::string, std::string>& sheetOfFrame);

/// Builds the tile maps of tiled/ into `<output>/tiled/`: each SVG becomes the PNG of its name, and each TMX is copied
/// once its tile sets' pictures exist. A map narrower than `minimumWidth` points once scaled to the screen's height is
/// refused: it shows gaps when it is recycled across the screen.
std::set<std::string, std::less<>> buildTileMaps(const std::filesystem::path& tiled,
                                                 const std::filesystem::path& output, Problems& problems,
                                                 int minimumWidth = 1000);

/// A picture read back from a PNG file: premultiplied ARGB, one word a pixel, row by row.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

/// Reads a PNG file, or nothing when it is missing or damaged.
std::optional<Image> readPng(const std::filesystem::path& png);

/// Space between pictures on a sheet, so that filtering never bleeds a neighbour in.
inline constexpr int sheetPadding = 2;

/// A picture's rectangle in a built sheet, in texels from the top left, and its sliced borders.
struct SheetFrame {
    int x = 0, y = 0, width = 0, height = 0;
    std::array<int, 4> slice{};
};

/// The frames of a built sheet's property list by name, and the picture file it names; empty when it does not read.
std::map<std::string, SheetFrame, std::less<>> readSheetFrames(const std::filesystem::path& plist,
                                                               std::string* texture = nullptr);

/// A rectangle of texels copied from one picture file to a place in another.
struct TexelCopy {
    int fromX = 0, fromY = 0, width = 0, height = 0;
    int toX = 0, toY = 0;
};

/// Copies rectangles of `from` into `into`, each texel as the file holds it. False, with a problem, when either file
/// does not read or `into` cannot be written.
bool copyTexels(const std::filesystem::path& from, const std::filesystem::path& into,
                const std::vector<TexelCopy>& copies, Problems& problems);

/// Where a built picture lies, and its size in points.
struct FrameInfo {
    /// "images/<sheet>.plist", or empty for a picture that is a file of its own.
    std::string sheet;
    int width = 0, height = 0;
};
using FrameIndex = std::map<std::string, FrameInfo, std::less<>>;

/// The sheet of the super portraits, which rarity 7 and up shows, and how their names end.
inline constexpr std::string_view superPortraitSheet = "icon7";
inline constexpr std::string_view superPortraitEnding = "_super.png";

/// Builds art/sheets/<sheet>/ and art/pictures/ into images/; returns every picture name that exists, and fills
/// `index` with where each one lies.
std::set<std::string, std::less<>> buildArt(const std::filesystem::path& art, const std::filesystem::path& icons,
                                            const std::filesystem::path& images, Problems& problems,
                                            FrameIndex* index = nullptr);

} // namespace assets
