#pragma once

#include "engine/render/Texture.h"

#include <map>
#include <optional>
#include <string>

namespace engine {

/// A named rectangle of a texture.
class SpriteFrame : public Counted {
public:
    std::string name;
    Ref<Texture> texture;
    /// In pixels, counted from the texture's top left. One pixel is one design point.
    Rect rect;
    /// The borders that keep their size when the picture is stretched; all zero for a plain picture.
    Insets slice;

    Size getSize() const { return rect.size; }
};

/// Finds pictures by name, in sprite sheets and as files of their own.
///
/// A sheet is a property list: "texture" names the picture file beside it, and "frames" maps each name to a
/// dictionary of "x", "y", "width", "height" and, optionally, "slice", an array of left, top, right, bottom.
/// "images/sheets.plist" maps every frame name to its sheet, so a sheet is loaded when a frame of it is first needed.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Loading a sheet twice is harmless.
    bool addSheet(std::string_view plistFile);
    /// Forgets the sheet's frames; it may be loaded again.
    void removeSheet(std::string_view plistFile);
    /// A frame of a sheet, or null. Never opens a file of that name, so the name may come from anywhere.
    SpriteFrame* findFrame(std::string_view name);
    /// A frame of a sheet, else the whole picture file of that name. Null, and reported, when there is neither.
    SpriteFrame* get(std::string_view name);
    /// The copy of a sheet's frame that the picture file `page` also holds, so that what draws from that page draws
    /// this too without changing textures; null when it holds none. The copies are listed in the property list of
    /// the page's name beside it, "cast_1.plist" for "cast_1.png", and kept apart from the frames they copy.
    SpriteFrame* findCopy(std::string_view page, std::string_view name);
    void clear();

private:
    /// The sheet that holds each frame, read from the index when it is first needed.
    const std::map<std::string, std::string, std::less<>>& sheetIndex();

    std::map<std::string, Ref<SpriteFrame>, std::less<>> frames;
    /// The frame names of each sheet that was loaded.
    std::map<std::string, std::vector<std::string>, std::less<>> sheetFrames;
    std::map<std::string, Ref<SpriteFrame>, std::less<>> pictures;
    /// The copies that each page holds, by the page's file; empty for a page that holds none.
    std::map<std::string, std::map<std::string, Ref<SpriteFrame>, std::less<>>, std::less<>> copies;
    std::map<std::string, bool, std::less<>> sheets;
    std::optional<std::map<std::string, std::string, std::less<>>> index;
};

} // namespace engine
