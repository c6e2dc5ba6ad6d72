/*
 * Finds picture frames by name and keeps them for later calls. A lookup tries the frames already
 * loaded, then the sheet that the index gives for the name, and last a picture file of that name.
 * Failed sheets and pages without copies are remembered as well, so they are not read again at
 * each lookup. The cache owns what it returns: whoever keeps a frame beyond its removal needs a
 * reference of their own.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/files/PropertyList.h"

#include <filesystem>

namespace engine {

namespace {

constexpr std::string_view sheetIndexFile = "images/sheets.plist";

/// A file named by a sheet, beside the sheet.
std::string besideSheet(std::string_view sheet, std::string_view file)
{
    // "images/ui.plist" with "ui.png" gives "images/ui.png"; a sheet without a folder gives the
    // bare file name.
    const std::filesystem::path folder = std::filesystem::path(sheet).parent_path();
    return folder.empty() ? std::string(file) : (folder / file).string();
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    // Never destroyed, so it releases no textures while the program's statics are torn down.
    static auto* const instance = new SpriteFrameCache;
    return instance;
}

namespace {

/// Makes each frame that a sheet lists, on its texture.
template <class Each>
void eachFrameOf(const ValueMap& sheet, Texture* texture, Each each)
{
    for (const auto& [frameName, entry] : valueAt(sheet, "frames").asValueMap()) {
        const ValueMap& fields = entry.asValueMap();
        auto frame = make<SpriteFrame>();
        frame->name = frameName;
        // The frame holds a reference, so TextureCache::removeUnused leaves the texture alone
        // while the frame lives.
        frame->texture = texture;
        frame->rect = {{valueAt(fields, "x").asFloat(), valueAt(fields, "y").asFloat()},
                       {valueAt(fields, "width").asFloat(), valueAt(fields, "height").asFloat()}};
        const ValueVector& slice = valueAt(fields, "slice").asValueVector();
        // An array of any other length is ignored, and the frame counts as a plain picture.
        if (slice.size() == 4)
            frame->slice = {slice[0].asFloat(), slice[1].asFloat(), slice[2].asFloat(), slice[3].asFloat()};
        each(frameName, std::move(frame));
    }
}

} // namespace

bool SpriteFrameCache::addSheet(std::string_view plistFile)
{
    // The stored value is the outcome of the first attempt, so a sheet that failed answers false
    // again without being read.
    if (const auto known = sheets.find(plistFile); known != sheets.end())
        return known->second;
    const ValueMap sheet = readPropertyList(plistFile);
    const std::string textureName = valueAt(sheet, "texture").asString();
    Texture* texture =
        textureName.empty() ? nullptr : TextureCache::getInstance()->get(besideSheet(plistFile, textureName));
    sheets.emplace(std::string(plistFile), texture != nullptr);
    if (!texture) {
        reportMissing("sheet", plistFile);
        return false;
    }
    eachFrameOf(sheet, texture, [&](const std::string& frameName, Ref<SpriteFrame> frame) {
        // When two sheets list the same name, the one loaded later wins.
        frames.insert_or_assign(frameName, std::move(frame));
        sheetFrames[std::string(plistFile)].push_back(frameName);
    });
    return true;
}

SpriteFrame* SpriteFrameCache::findCopy(std::string_view page, std::string_view name)
{
    auto held = copies.find(page);
    if (held == copies.end()) {
        // Entered before the page's list is looked for, so that a page without one is searched
        // only once. The iterator stays valid while the frames are added to its map.
        held = copies.emplace(std::string(page), std::map<std::string, Ref<SpriteFrame>, std::less<>>{}).first;
        const std::string plistFile = std::filesystem::path(page).replace_extension(".plist").string();
        if (files::exists(plistFile)) {
            const ValueMap sheet = readPropertyList(plistFile);
            const std::string textureName = valueAt(sheet, "texture").asString();
            // The copies must lie on the page itself, or drawing them would change textures after all.
            if (!textureName.empty() && besideSheet(plistFile, textureName) == page)
                eachFrameOf(sheet, TextureCache::getInstance()->get(page),
                            [&](const std::string& frameName, Ref<SpriteFrame> frame) {
                                held->second.insert_or_assign(frameName, std::move(frame));
                            });
        }
    }
    const auto found = held->second.find(name);
    return found == held->second.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSheet(std::string_view plistFile)
{
    if (const auto found = sheetFrames.find(plistFile); found != sheetFrames.end()) {
        // Only the lookup by name is lost; a sprite that holds one of these frames goes on drawing
        // it.
        for (const std::string& frameName : found->second)
            frames.erase(frameName);
        sheetFrames.erase(found);
    }
    // Without this, addSheet would answer from the old outcome and findFrame would take the sheet
    // for loaded, so its frames could not come back.
    if (const auto known = sheets.find(plistFile); known != sheets.end())
        sheets.erase(known);
}

const std::map<std::string, std::string, std::less<>>& SpriteFrameCache::sheetIndex()
{
    if (!index) {
        // Made before the reading, so an index that yields nothing is still read only once.
        index.emplace();
        for (const auto& [frameName, sheet] : readPropertyList(sheetIndexFile)) {
            // The index names its sheets beside itself, or by their path from the assets when it has a folder.
            const std::string name = sheet.asString();
            const bool fromAssets = name.find('/') != std::string::npos;
            // "ui.plist" becomes "images/ui.plist", while "maps/ui.plist" stays as it is. If a
            // frame is listed twice, emplace keeps the first entry.
            index->emplace(frameName, fromAssets ? name : besideSheet(sheetIndexFile, name));
        }
    }
    return *index;
}

SpriteFrame* SpriteFrameCache::findFrame(std::string_view name)
{
    if (const auto found = frames.find(name); found != frames.end())
        return found->second;
    const auto& sheetsByFrame = sheetIndex();
    const auto sheet = sheetsByFrame.find(name);
    // A sheet that was already tried either failed or does not hold this name, so loading it again
    // would not help.
    if (sheet == sheetsByFrame.end() || sheets.contains(sheet->second))
        return nullptr;
    // The outcome can be ignored: a sheet that fails adds no frames, and the search below then
    // gives null.
    addSheet(sheet->second);
    const auto found = frames.find(name);
    return found == frames.end() ? nullptr : found->second.get();
}

SpriteFrame* SpriteFrameCache::get(std::string_view name)
{
    if (SpriteFrame* frame = findFrame(name))
        return frame;
    // Whole pictures have a map of their own, so findFrame never returns one.
    if (const auto found = pictures.find(name); found != pictures.end())
        return found->second;
    // A missing name is not remembered, so the next call asks for the file again.
    if (name.empty() || !files::exists(name)) {
        reportMissing("frame", name);
        return nullptr;
    }
    // The texture cache reports its own failures, so null is passed on without a second report.
    Texture* texture = TextureCache::getInstance()->get(name);
    if (!texture)
        return nullptr;
    auto frame = make<SpriteFrame>();
    frame->name = std::string(name);
    frame->texture = texture;
    frame->rect = {{}, texture->getSize()};
    // The map's reference keeps the frame alive after the local one ends, so the plain pointer
    // returned stays valid.
    pictures.emplace(std::string(name), frame);
    return frame;
}

void SpriteFrameCache::clear()
{
    frames.clear();
    sheetFrames.clear();
    pictures.clear();
    copies.clear();
    sheets.clear();
    // The next findFrame that misses reads the index anew and loads sheets again as they are
    // needed.
    index.reset();
}

} // namespace engine
