#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Decoding;

/// A picture for the GPU, with premultiplied alpha. A file is decoded and uploaded only when it is first drawn, so a
/// game that draws nothing needs no GL context.
class Texture : public Counted {
public:
    /// Transparent, to be filled with `setPixels`.
    Texture(int width, int height);
    ~Texture() override;

    Size getSize() const;
    /// Replaces a rectangle, counted from the top left, with rows of premultiplied pixels. The GPU has them by the
    /// next batch that draws with this texture.
    void setPixels(int x, int y, int width, int height, std::span<const Color> pixels);
    /// The same, into room that nothing drawn has sampled, such as a new glyph in an atlas, kept apart from the others
    /// by empty texels: what was drawn from the texture before stays as it was, so its version does not change.
    void addPixels(int x, int y, int width, int height, std::span<const Color> pixels);

    /// Sampled at the nearest texel rather than between texels: for a picture drawn only at its own size on whole
    /// pixels, where both give the same pixels and the nearest costs a software GPU less.
    void setNearest(bool nearest);

    /// Engine side: the GL name, uploaded first when need be, or 0 when the picture cannot be had.
    unsigned getName();
    /// Engine side: the same, once the pixels set since the last batch are on the GPU. A software GPU waits for
    /// every draw in flight before a texture that they use may change, so the changes of a frame go along once per
    /// batch, just before it draws, rather than once for each glyph.
    unsigned getNameForDrawing();
    /// Engine side: whether every texel that linear sampling may read for texture coordinates within this rectangle,
    /// counted from the top left, is opaque. False where that is not known, as for pixels set after the upload.
    bool isOpaque(Rect texCoords) const;
    /// Engine side: whether every texel that linear sampling may read within this rectangle is wholly clear, so that
    /// drawing it over anything leaves that as it was. False where that is not known, as once the GPU drew into it.
    bool isClear(Rect texCoords) const;
    /// Engine side: changes whenever the picture's pixels may have changed, so that a frame kept from before knows
    /// to draw it again.
    std::uint64_t getVersion() const { return version; }
    /// Engine side: the pixels were drawn into on the GPU.
    void markDrawn();

private:
    friend class TextureCache;

    /// A picture file, decoded when it is first drawn.
    Texture(std::string path, Size size);
    bool upload();
    /// Replaces a rectangle of `pixels`; `seen`, where what was drawn before may have sampled it.
    void writePixels(int x, int y, int width, int height, std::span<const Color> rows, bool seen);
    /// Starts decoding the file on the picture thread, unless that has begun.
    void decodeAhead();

    Size size;
    std::string path;
    /// What `setPixels` gave, kept so that a new GL context can have it again. Empty when all is transparent.
    std::vector<Color> pixels;
    /// The file being decoded ahead of the first drawing, until that drawing takes the pixels.
    std::shared_ptr<Decoding> ahead;
    /// The rows that `setPixels` changed since they were last sent, from `changedTop` to below `changedBottom`.
    int changedTop = 0;
    int changedBottom = 0;
    /// A table over blocks of texels: at each block corner, how many blocks above and to the left of it hold a texel
    /// that is not wholly opaque. Empty when that is not known.
    std::vector<std::uint32_t> translucentBlocks;
    /// The same for blocks that hold a texel that is not wholly clear.
    std::vector<std::uint32_t> visibleBlocks;
    /// What `isOpaque` found of rectangles asked before, as the pieces of figures are asked of in every frame: a
    /// table by the rectangle's corners, one answer a place. Emptied with `translucentBlocks`.
    struct OpacityAnswer {
        Rect texCoords;
        bool opaque = false;
        bool known = false;
    };
    mutable std::vector<OpacityAnswer> opacityAnswers;
    unsigned name = 0;
    unsigned generation = 0;
    std::uint64_t version = 0;
    bool broken = false;
    bool nearest = false;
};

/// Keeps one texture per picture file.
class TextureCache {
public:
    static TextureCache* getInstance();

    /// Null, and reported, when the file is missing or damaged.
    Texture* get(std::string_view file);
    /// Decodes the file on a thread of its own ahead of the first drawing, which then only uploads it. For pictures
    /// that are drawn soon: their pixels are held until then.
    void prefetch(std::string_view file);
    /// Forgets the texture of that file; whoever still holds it keeps it.
    void remove(std::string_view file);
    /// Frees the textures that nothing else holds.
    void removeUnused();

private:
    std::map<std::string, Ref<Texture>, std::less<>> textures;
};

} // namespace engine
