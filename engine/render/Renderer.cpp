#include "engine/render/Renderer.h"

#include "engine/render/GraphicsContext.h"
#include "engine/render/Program.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// One corner as the GPU reads it.
struct GpuVertex {
    float x, y, u, v;
    Color color;
    float unit;
};
static_assert(sizeof(GpuVertex) == 24);
// Quads are hashed by their bytes, which must hold no padding.
static_assert(sizeof(Quad) == 80);

namespace {

/// 16-bit indices reach this many quads in one draw call.
constexpr std::size_t maxBatchQuads = 16383;
constexpr int indicesPerQuad = 6;
/// Texture uniforms of a node's program take the units from here on, after the batch's own.
constexpr int firstUniformTextureUnit = shaders::batchTextures;
/// How many textures one batch of the standard program may hold.
constexpr int maxBatchTextures = 16;
/// The side, in pixels, of the squares by which a batch's quads are found to overlap.
constexpr int cellSide = 16;
/// A run of one texture covering fewer pixels than this shares a draw call with its small neighbours, through the
/// program that chooses among textures per pixel: a draw call costs more than choosing for so few pixels.
constexpr float smallRunPixels = 1024;
/// Only a quad of at least this many pixels that samples no more than one texel for this many of them is looked up to
/// be left out where what it samples is wholly clear: looking every large one up costs the game thread more than the
/// few that show nothing save.
constexpr float clearCheckPixels = 1024;
constexpr float stretchedLookedUp = 16;
/// Only an opaque quad of at least this many pixels is taken to hide what lies beneath it, where it covers a whole
/// cell or another quad whole: looking smaller ones up costs the game thread more than it saves.
constexpr int occluderPixels = 4096;
/// Only an upright quad of at least this many pixels is cut back where a later opaque one hides a band of it from an
/// edge: a street's layers overlap so, and the crowd's small pieces are not worth looking at.
constexpr int trimmedPixels = 16384;

/// The side, in pixels, of the squares of the window whose quads are compared with the frame before.
constexpr int keptCellSide = 32;
/// Where more of the window than this changed, copying the kept frame costs more than it saves: in software GL the
/// copy costs about a sixth of drawing the main screen whole, and a third of drawing a tiled fight.
constexpr float defaultRedrawLimit = 0.55f;
/// Changed rectangles beyond this many are drawn as one span a row of cells: each costs again every draw call that
/// reaches it.
constexpr std::size_t maxRectangles = 8;
/// How many frames in a row must change less than the limit before a stale kept frame is drawn again.
constexpr int calmBeforeKeeping = 2;
/// The oldest frame that a window may hold as a frame begins and still be drawn in part: its cells are known this
/// many frames back.
constexpr std::size_t oldestKnownFrame = 4;

/// Folds a figure into a hash.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value)
{
    hash = (hash ^ value) * 0xff51afd7ed558ccdULL;
    return hash ^ (hash >> 29);
}

/// Folds the bytes of a value, in whole words, into a hash.
template <typename T>
std::uint64_t mixBytes(std::uint64_t hash, const T& value)
{
    static_assert(sizeof(T) % 4 == 0);
    std::array<std::uint32_t, sizeof(T) / 4> words{};
    std::memcpy(words.data(), &value, sizeof(T));
    for (std::size_t i = 0; i + 1 < words.size(); i += 2)
        hash = mix(hash, (static_cast<std::uint64_t>(words[i]) << 32) | words[i + 1]);
    if (words.size() % 2)
        hash = mix(hash, words.back());
    return hash;
}

GLenum glFactor(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SourceAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::SourceColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusSourceColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DestinationColor: return GL_DST_COLOR;
    case BlendFactor::DestinationAlpha: return GL_DST_ALPHA;
    }
    return GL_ONE;
}

/// The whole number at or below a pixel coordinate within the range of int: the same as flooring it, without the
/// call to the maths library that flooring costs on processors the build does not assume rounding instructions of.
int floorToInt(float value)
{
    const int truncated = static_cast<int>(value);
    return truncated - static_cast<int>(static_cast<float>(truncated) > value);
}

/// The whole number at or above a pixel coordinate within the range of int.
int ceilToInt(float value)
{
    const int truncated = static_cast<int>(value);
    return truncated + static_cast<int>(static_cast<float>(truncated) < value);
}

PixelBox toPixelBox(const Rect& rect)
{
#if defined(__SSE2__)
    // The four at once, as `floorToInt` and `ceilToInt` work them out one by one.
    const __m128 edges = _mm_set_ps(rect.top(), rect.right(), rect.bottom(), rect.left());
    const __m128i truncated = _mm_cvttps_epi32(edges);
    const __m128 back = _mm_cvtepi32_ps(truncated);
    const __m128i floored = _mm_set_epi32(0, 0, -1, -1);
    const __m128i above = _mm_and_si128(_mm_castps_si128(_mm_cmpgt_ps(back, edges)), floored);
    const __m128i below = _mm_andnot_si128(floored, _mm_castps_si128(_mm_cmplt_ps(back, edges)));
    alignas(16) std::array<int, 4> box{};
    _mm_store_si128(reinterpret_cast<__m128i*>(box.data()), _mm_sub_epi32(_mm_add_epi32(truncated, above), below));
    return {box[0], box[1], box[2], box[3]};
#else
    return {floorToInt(rect.left()), floorToInt(rect.bottom()), ceilToInt(rect.right()), ceilToInt(rect.top())};
#endif
}

} // namespace

struct Renderer::State {
    /// A clip: the pixels it may touch, and for a turned box also its exact outline, cut with the stencil.
    struct Clip {
        PixelBox box;
        std::optional<Quad> outline;
        /// Of every turned outline that cuts this clip, for telling frames apart.
        std::uint64_t outlines = 0;
    };
    struct Layer {
        RenderTarget target;
        std::vector<Clip> clips;
        /// How many outlines are in the stencil.
        int stencilDepth = 0;
        /// The stencil is cleared before the first outline goes in, as few targets have any.
        bool stencilCleared = false;
        /// The window's layer, whose frame may be kept from one frame to the next.
        bool window = false;

        PixelBox visible() const
        {
            return clips.empty() ? PixelBox{0, 0, target.width, target.height} : clips.back().box;
        }
    };

    unsigned generation = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    /// The indices of a batch whose quads are drawn in another order than they came.
    GLuint orderBuffer = 0;
    Ref<Program> single;
    Ref<Program> mixed;
    /// For quads of no texture: their colour alone.
    Ref<Program> flat;
    Ref<Texture> white;

    /// The corners of the batches held back in this stretch of the frame, then those of the batch being gathered.
    std::vector<GpuVertex> vertices;
    /// Where the batch being gathered begins in `vertices`.
    std::size_t batchStart = 0;
    /// The lowest and the highest pixel coordinates of a quad's corners in the target.
    struct Extent {
        Vec2 low;
        Vec2 high;
    };
    /// Of each quad of `vertices`, as worked out when it came: holding batches back and putting their quads in runs
    /// read them again.
    std::vector<Extent> extents;
    /// Of each quad of `vertices`: whether it is opaque wherever it draws, so that blending it changes nothing.
    std::vector<char> opaques;
    /// Of each quad of `vertices`: the slot of its texture in its batch, so that putting quads in runs reads no corner.
    std::vector<std::uint8_t> units;
    /// Those of the batch that `drawBatch` draws, where they are known.
    std::span<const Extent> batchExtents;
    std::span<const std::uint8_t> batchUnits;
    std::array<Texture*, maxBatchTextures> textures{};
    int textureCount = 0;
    Blend blend;
    ProgramState* program = nullptr;

    std::vector<Layer> layers;
    /// While an outline is written into the stencil, batches leave the colours alone.
    bool writingStencil = false;
    /// The batch about to be drawn replaces what lies beneath it wherever it draws, so blending it changes nothing.
    bool opaque = false;
    DrawStatistics counting;
    DrawStatistics last;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::function<void(const BatchView&)> watcher;

    /// A batch of several textures, put in runs of one texture each: the corners' indices in the order drawn.
    std::vector<GLushort> order;
    struct Run {
        int unit = 0;
        std::size_t quads = 0;
        float pixels = 0;
    };
    std::vector<Run> runs;
    /// Consecutive runs drawn in one call: the batch's texture slots they use, or, for a group of one run, its slot.
    struct Group {
        std::size_t quads = 0;
        std::array<int, shaders::batchTextures> units{};
        int unitCount = 0;
    };
    std::vector<Group> groups;
    /// Scratch of `sortIntoRuns`.
    std::vector<std::int16_t> cellTop;
    std::vector<int> runOf;
    std::vector<std::size_t> runFirst;

    /// What a batch is drawn with: its textures, blending, program and clip.
    struct DrawnWith {
        std::array<Texture*, maxBatchTextures> textures{};
        int textureCount = 0;
        Blend blend;
        ProgramState* program = nullptr;
        PixelBox scissor;
        bool clipped = false;
        /// Every quad is opaque wherever it samples, and drawn over by the standard program.
        bool opaque = false;
    };

    /// A batch held back until its stretch of the frame is complete, so that quads that later opaque ones hide
    /// wholly can be left out. A stretch ends where the target or a turned clip changes, or a command draws.
    struct HeldBatch : DrawnWith {
        std::size_t firstQuad = 0;
        std::size_t quads = 0;
        /// One past the last of its quads that is opaque and large enough to hide what is beneath it; 0 if none is.
        /// Nothing after it can be hidden, as nothing opaque is drawn over it in this stretch.
        std::size_t hidersEnd = 0;
    };
    std::vector<HeldBatch> held;
    /// Scratch of `drawHeld`: which quads are hidden, the cells wholly covered and the large opaque boxes.
    std::vector<char> hidden;
    std::vector<char> coveredCells;
    std::vector<PixelBox> occluders;
    /// Of each of `occluders`: the pixel extent of its quads and the clip it was drawn in.
    struct OccluderShape {
        Extent extent;
        PixelBox scissor;
    };
    std::vector<OccluderShape> occluderShapes;

    /// Of the batch being gathered: whether its quads may hide what lies beneath them, and one past the last that does.
    bool mayHide = false;
    std::size_t hidersEnd = 0;

    /// One step of the window's frame as recorded: a batch (a clip's outline among them) or the stencil's clearing.
    struct Recorded : DrawnWith {
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
        /// The outlines in the stencil that the batch is drawn within.
        int stencilDepth = 0;
        /// 1 for an outline going into the stencil, -1 for one taken out, 0 for a batch of colours.
        int outline = 0;
        bool clearsStencil = false;
    };
    /// The window's frame kept from one frame to the next, in the window or in a target of its own, and what is
    /// known of its cells.
    struct Kept {
        bool enabled = true;
        float redrawLimit = defaultRedrawLimit;
        /// Of the context in use: how the window tells what it holds as a frame begins; null where it does not, and
        /// the frame is kept in `target`.
        surface::BufferAge windowAge;
        /// What the window holds as this frame begins: the frame drawn so many frames before, or 0 where not known.
        int age = 0;
        std::unique_ptr<OffscreenTarget> target;
        unsigned generation = 0;
        int width = 0;
        int height = 0;
        /// The kept target holds the picture of the frame whose cell hashes are first in `history`.
        bool fresh = false;
        /// How many frames in a row have changed less than the limit.
        int calmFrames = 0;
        int columns = 0;
        int rows = 0;
        /// The cell hashes of the frames before, the last first; one of another size is of a frame not known.
        std::vector<std::vector<std::uint64_t>> history;
        std::vector<std::uint64_t> current;
        /// While the window's frame is recorded: its steps, their corners, and the colour it is cleared with.
        bool recording = false;
        std::vector<Recorded> steps;
        std::vector<GpuVertex> vertices;
        std::optional<Color> clear;
        /// Counts the recorded frames: a node's own program may draw differently in each, as by a clock.
        std::uint64_t frame = 0;
        /// The outline going into the stencil (1) or out of it (-1) while it is written.
        int outlineSign = 0;
        /// The changed rectangles, and the quads of a step that reach them.
        std::vector<PixelBox> rectangles;
        std::vector<GpuVertex> reaching;
    };
    Kept kept;
    /// The window's pixels that this frame changed, while it draws the window, and those of the last frame that did.
    std::vector<PixelBox> redrawn;
    bool drawsWindow = false;
    std::vector<PixelBox> lastRedrawn;
    /// The rectangles that each draw call of `drawBatch` is drawn in, one call each; none is the scissor as set.
    std::span<const PixelBox> rectangles;

    /// What decides the pixels of a window's quads besides their corners, for telling the window's frames apart. A
    /// clip's outline is told by the clips of the quads drawn within it.
    std::uint64_t materialHash(Texture* texture, const Blend& blend, ProgramState* program, const PixelBox& visible,
                               std::uint64_t outlines, int stencilDepth) const
    {
        std::uint64_t hash = mix(reinterpret_cast<std::uintptr_t>(texture), texture->getVersion());
        hash =
            mix(hash, (static_cast<std::uint64_t>(blend.source) << 8) | static_cast<std::uint64_t>(blend.destination));
        hash = mix(hash, reinterpret_cast<std::uintptr_t>(program));
        if (program)
            hash = mix(hash, kept.frame);
        hash = mixBytes(hash, visible);
        hash = mix(hash, outlines);
        return mix(hash, static_cast<std::uint64_t>(stencilDepth));
    }
    /// Adds a quad of the window, whose corners and material hash to `hash`, drawn within `box`, to the hashes of its
    /// cells.
    void hashQuad(std::uint64_t hash, const PixelBox& box)
    {
        const int left = box.left / keptCellSide;
        const int right = (box.right - 1) / keptCellSide;
        const int bottom = box.bottom / keptCellSide;
        const int top = (box.top - 1) / keptCellSide;
        for (int row = bottom; row <= top; ++row) {
            std::uint64_t* cells = &kept.current[static_cast<std::size_t>(row * kept.columns)];
            for (int column = left; column <= right; ++column)
                cells[column] = mix(cells[column], hash);
        }
    }
    /// Works out the rectangles of cells that differ from a frame before, every cell where that is not known; returns
    /// their share of the window.
    double findChanges(int width, int height, const std::vector<std::uint64_t>* before);

    std::size_t quadCount() const { return (vertices.size() - batchStart) / 4; }
    PixelBox scissor() const { return layers.back().visible(); }
    void sortIntoRuns(std::span<const GpuVertex> batch);
    void groupRuns(std::span<GpuVertex> batch);
    void showBatch(std::span<const GpuVertex> batch, const PixelBox& box);
    /// Whether this quad of the batch being gathered, or of a held one, replaces `occluderPixels` or more of what
    /// lies beneath it; the pixels it replaces are then in `inner`.
    bool hidesBeneath(const GpuVertex* corners, Texture* texture, const PixelBox& scissor, PixelBox& inner) const;
    /// Marks the held quads that later opaque ones hide wholly; none after the last batch that may hide any can be.
    /// False when none is hidden.
    bool findHidden();
    /// Cuts back an upright quad of the held batches, reaching `box`, from each edge where one of `occluders` hides a
    /// band of it across its whole width or height; its extent follows. The pixels it still draws are the same.
    void trimHidden(std::size_t quad, PixelBox& box);
    /// Adds the pixels an opaque upright quad of this extent replaces, within `inner`, to `occluders`. Pieces of a
    /// layer laid side by side in one clip, of one height and meeting on the same edge, become one: the pixels whose
    /// centres lie on the edge are drawn by one of the two.
    void addOccluder(const PixelBox& inner, const Extent& extent, const PixelBox& scissor);
};

namespace {

/// The lowest and the highest of a figure pair that `of` reads from each of a quad's four corners.
template <typename Of>
[[gnu::always_inline]] inline std::pair<Vec2, Vec2> span(const GpuVertex* corners, Of of)
{
    // In pairs, which the processor takes side by side: the least and the most of four figures are the same in any
    // order.
    const Vec2 p0 = of(corners[0]);
    const Vec2 p1 = of(corners[1]);
    const Vec2 p2 = of(corners[2]);
    const Vec2 p3 = of(corners[3]);
    const Vec2 least{std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x)),
                     std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y))};
    const Vec2 most{std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x)),
                    std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y))};
    return {least, most};
}

/// The lowest and the highest pixel coordinates of a quad's corners. Every quad that comes to the renderer passes
/// here, so it is written out where it is called.
[[gnu::always_inline]] inline void pixelExtent(const GpuVertex* corners, const Transform& toPixels, Vec2& low,
                                               Vec2& high)
{
    if (toPixels.b == 0 && toPixels.c == 0) {
        // An upright mapping keeps the order of coordinates, so only the extremes need mapping: the same figures
        // as mapping every corner, as rounding keeps that order too.
        const auto [least, most] = span(corners, [](const GpuVertex& corner) { return Vec2(corner.x, corner.y); });
        const Vec2 first{toPixels.a * least.x + toPixels.tx, toPixels.d * least.y + toPixels.ty};
        const Vec2 second{toPixels.a * most.x + toPixels.tx, toPixels.d * most.y + toPixels.ty};
        low = {std::min(first.x, second.x), std::min(first.y, second.y)};
        high = {std::max(first.x, second.x), std::max(first.y, second.y)};
        return;
    }
    std::tie(low, high) =
        span(corners, [&toPixels](const GpuVertex& corner) { return toPixels * Vec2(corner.x, corner.y); });
}

/// The pixels a quad's corners reach: the smallest whole-pixel box around them.
PixelBox outerBox(const GpuVertex* corners, const Transform& toPixels)
{
    Vec2 low;
    Vec2 high;
    pixelExtent(corners, toPixels, low, high);
    return toPixelBox({low, {high.x - low.x, high.y - low.y}});
}

/// The pixels a quad reaches, from the extent of its corners.
PixelBox outerBox(const Vec2& low, const Vec2& high)
{
    return toPixelBox({low, {high.x - low.x, high.y - low.y}});
}

/// The pixels whose centres lie strictly inside an upright quad, or nothing if the quad is turned.
PixelBox innerBox(const GpuVertex* corners, const Transform& toPixels)
{
    std::array<Vec2, 4> p;
    for (std::size_t i = 0; i < 4; ++i)
        p[i] = toPixels * Vec2(corners[i].x, corners[i].y);
    const bool upright = (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
                         (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
    if (!upright)
        return {};
    const float left = std::min(p[0].x, p[2].x);
    const float right = std::max(p[0].x, p[2].x);
    const float bottom = std::min(p[0].y, p[2].y);
    const float top = std::max(p[0].y, p[2].y);
    // Pixel i has its centre at i + 0.5.
    return {floorToInt(left - 0.5f) + 1, floorToInt(bottom - 0.5f) + 1, ceilToInt(right - 0.5f), ceilToInt(top - 0.5f)};
}

/// Whether a quad of this pixel extent is large enough to hide what lies beneath it: the pixels whose centres lie
/// inside it reach less than a pixel beyond its extent.
template <class Extent>
bool mayReplace(const Extent& extent)
{
    const float wide = extent.high.x - extent.low.x + 2;
    const float tall = extent.high.y - extent.low.y + 2;
    return wide >= cellSide && tall >= cellSide && wide * tall >= occluderPixels;
}

/// Whether a quad covering about `pixels` samples a few texels stretched far, and every texel it may sample is wholly
/// clear, as an empty piece of a figure is.
bool showsNothing(const GpuVertex* corners, Texture* texture, float pixels)
{
    const auto [least, most] = span(corners, [](const GpuVertex& corner) { return Vec2(corner.u, corner.v); });
    const Size size = texture->getSize();
    const float texels = (most.x - least.x) * size.width * (most.y - least.y) * size.height;
    return texels * stretchedLookedUp <= pixels && texture->isClear({least, {most.x - least.x, most.y - least.y}});
}

/// Whether a source that is wholly clear leaves the destination as it was under this blending.
bool keepsBeneathClear(const Blend& blend)
{
    return blend.destination == BlendFactor::One || blend.destination == BlendFactor::OneMinusSourceAlpha ||
           blend.destination == BlendFactor::OneMinusSourceColor;
}

/// Whether every texel that a quad may sample is opaque.
bool coversWhatIsBeneath(const GpuVertex* corners, Texture* texture)
{
    const auto [least, most] = span(corners, [](const GpuVertex& corner) { return Vec2(corner.u, corner.v); });
    return texture->isOpaque({least, {most.x - least.x, most.y - least.y}});
}

} // namespace

bool Renderer::State::hidesBeneath(const GpuVertex* corners, Texture* texture, const PixelBox& scissor,
                                   PixelBox& inner) const
{
    for (int i = 0; i < 4; ++i)
        if (corners[i].color.a != 255)
            return false;
    const Transform& toPixels = layers.back().target.worldToPixels;
    // Most quads are far too small to be looked at further. Pixels counted by their centres may exceed the area a
    // little, so only those under half the size asked are left at once.
    const float across = (corners[1].x - corners[0].x) * (corners[3].y - corners[0].y) -
                         (corners[1].y - corners[0].y) * (corners[3].x - corners[0].x);
    if (std::abs(across * (toPixels.a * toPixels.d - toPixels.b * toPixels.c)) < occluderPixels / 2)
        return false;
    // Sized whole, so that a layer's piece that the clip or the target's edge leaves narrow still hides as the rest of
    // the layer does.
    const PixelBox whole = innerBox(corners, toPixels);
    inner = whole.intersect(scissor);
    const int width = whole.right - whole.left;
    const int height = whole.top - whole.bottom;
    return width >= cellSide && height >= cellSide && width * height >= occluderPixels && !inner.isEmpty() &&
           coversWhatIsBeneath(corners, texture);
}

bool Renderer::State::findHidden()
{
    const auto last =
        std::find_if(held.rbegin(), held.rend(), [](const HeldBatch& batch) { return batch.hidersEnd > 0; });
    if (last == held.rend())
        return false;
    const RenderTarget& target = layers.back().target;
    const int columns = std::max(1, (target.width + cellSide - 1) / cellSide);
    const int rows = std::max(1, (target.height + cellSide - 1) / cellSide);
    coveredCells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    occluders.clear();
    occluderShapes.clear();
    hidden.assign(vertices.size() / 4, 0);
    bool anyCovered = false;
    bool anyHidden = false;
    // From the last quad that may hide others to the first: a quad is hidden if opaque ones drawn after it cover all
    // it reaches.
    for (auto batch = last; batch != held.rend(); ++batch) {
        const std::size_t end = batch->firstQuad + (batch == last ? batch->hidersEnd : batch->quads);
        for (std::size_t quad = end; quad-- > batch->firstQuad;) {
            const GpuVertex* corners = &vertices[quad * 4];
            PixelBox box = outerBox(extents[quad].low, extents[quad].high).intersect(batch->scissor);
            if (box.isEmpty()) {
                hidden[quad] = 1;
                anyHidden = true;
                continue;
            }
            if (anyCovered) {
                const int left = box.left / cellSide;
                const int right = (box.right - 1) / cellSide;
                const int bottom = box.bottom / cellSide;
                const int top = (box.top - 1) / cellSide;
                bool covered = true;
                for (int row = bottom; row <= top && covered; ++row)
                    for (int column = left; column <= right && covered; ++column)
                        covered = coveredCells[static_cast<std::size_t>(row * columns + column)] != 0;
                for (std::size_t i = 0; i < occluders.size() && !covered; ++i) {
                    const PixelBox& over = occluders[i];
                    covered = over.left <= box.left && over.bottom <= box.bottom && over.right >= box.right &&
                              over.top >= box.top;
                }
                if (covered) {
                    hidden[quad] = 1;
                    anyHidden = true;
                    continue;
                }
                // A node's own program may make of its corners what it likes, so only the standard one's are cut.
                if (!batch->program && box.width() * box.height() >= trimmedPixels)
                    trimHidden(quad, box);
            }
            // Only a quad found opaque as it came can hide others; its inner box is worked out again.
            PixelBox inner;
            if (quad >= batch->firstQuad + batch->hidersEnd || opaques[quad] == 0 ||
                !hidesBeneath(corners, batch->textures[static_cast<std::size_t>(corners[0].unit)], batch->scissor,
                              inner))
                continue;
            for (int row = (inner.bottom + cellSide - 1) / cellSide; row < inner.top / cellSide; ++row)
                for (int column = (inner.left + cellSide - 1) / cellSide; column < inner.right / cellSide; ++column)
                    coveredCells[static_cast<std::size_t>(row * columns + column)] = 1;
            addOccluder(inner, extents[quad], batch->scissor);
            anyCovered = true;
        }
    }
    return anyHidden;
}

void Renderer::State::addOccluder(const PixelBox& inner, const Extent& extent, const PixelBox& scissor)
{
    for (std::size_t i = 0; i < occluders.size(); ++i) {
        OccluderShape& shape = occluderShapes[i];
        if (shape.scissor.left != scissor.left || shape.scissor.right != scissor.right ||
            shape.scissor.bottom != scissor.bottom || shape.scissor.top != scissor.top ||
            shape.extent.low.y != extent.low.y || shape.extent.high.y != extent.high.y ||
            (shape.extent.high.x != extent.low.x && shape.extent.low.x != extent.high.x))
            continue;
        shape.extent = {{std::min(shape.extent.low.x, extent.low.x), extent.low.y},
                        {std::max(shape.extent.high.x, extent.high.x), extent.high.y}};
        const Vec2& low = shape.extent.low;
        const Vec2& high = shape.extent.high;
        occluders[i] = PixelBox{floorToInt(low.x - 0.5f) + 1, floorToInt(low.y - 0.5f) + 1, ceilToInt(high.x - 0.5f),
                                ceilToInt(high.y - 0.5f)}
                           .intersect(scissor);
        return;
    }
    occluders.push_back(inner);
    occluderShapes.push_back({extent, scissor});
}

void Renderer::State::trimHidden(std::size_t quad, PixelBox& box)
{
    GpuVertex* corners = &vertices[quad * 4];
    const Transform& toPixels = layers.back().target.worldToPixels;
    if (toPixels.b != 0 || toPixels.c != 0)
        return;
    for (int i = 1; i < 4; ++i)
        if (corners[i].color != corners[0].color)
            return;
    // The texture's coordinates must follow the corners alike over both triangles, so that a part of the quad samples
    // where the whole did.
    if (corners[0].u - corners[1].u != corners[3].u - corners[2].u ||
        corners[0].v - corners[1].v != corners[3].v - corners[2].v)
        return;
    std::array<Vec2, 4> p;
    for (std::size_t i = 0; i < 4; ++i)
        p[i] = {toPixels.a * corners[i].x + toPixels.tx, toPixels.d * corners[i].y + toPixels.ty};
    const bool upright = (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
                         (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
    if (!upright)
        return;
    // Moves the corners on one edge, along the edges that meet it, to `to` pixels on the axis (0 across, 1 up).
    const auto cut = [&](int axis, bool high, int to) {
        const auto along = [axis](const Vec2& point) { return axis == 0 ? point.x : point.y; };
        const float edge = high ? std::max({along(p[0]), along(p[1]), along(p[2]), along(p[3])})
                                : std::min({along(p[0]), along(p[1]), along(p[2]), along(p[3])});
        std::array<GpuVertex, 4> moved{corners[0], corners[1], corners[2], corners[3]};
        for (std::size_t i = 0; i < 4; ++i) {
            if (along(p[i]) != edge)
                continue;
            // Of its two neighbours, the one across the quad on this axis.
            std::size_t other = (i + 1) % 4;
            if (along(p[other]) == edge)
                other = (i + 3) % 4;
            const float t = (static_cast<float>(to) - along(p[other])) / (along(p[i]) - along(p[other]));
            const GpuVertex& from = corners[other];
            moved[i].x = from.x + (corners[i].x - from.x) * t;
            moved[i].y = from.y + (corners[i].y - from.y) * t;
            moved[i].u = from.u + (corners[i].u - from.u) * t;
            moved[i].v = from.v + (corners[i].v - from.v) * t;
        }
        std::copy(moved.begin(), moved.end(), corners);
        for (std::size_t i = 0; i < 4; ++i)
            p[i] = {toPixels.a * corners[i].x + toPixels.tx, toPixels.d * corners[i].y + toPixels.ty};
    };
    for (bool trimmed = true; trimmed && !box.isEmpty();) {
        trimmed = false;
        for (const PixelBox& over : occluders) {
            const bool across = over.left <= box.left && over.right >= box.right;
            const bool upwards = over.bottom <= box.bottom && over.top >= box.top;
            // The new edge lies on a pixel's border, strictly inside the quad, so that every pixel centre it still
            // covers lies on the side kept.
            PixelBox cutTo = box;
            if (across && over.bottom <= box.bottom && over.top > box.bottom && over.top < box.top)
                cutTo.bottom = over.top;
            else if (across && over.top >= box.top && over.bottom < box.top && over.bottom > box.bottom)
                cutTo.top = over.bottom;
            else if (upwards && over.left <= box.left && over.right > box.left && over.right < box.right)
                cutTo.left = over.right;
            else if (upwards && over.right >= box.right && over.left < box.right && over.left > box.left)
                cutTo.right = over.left;
            else
                continue;
            const float low[2] = {std::min({p[0].x, p[1].x, p[2].x, p[3].x}),
                                  std::min({p[0].y, p[1].y, p[2].y, p[3].y})};
            const float high[2] = {std::max({p[0].x, p[1].x, p[2].x, p[3].x}),
                                   std::max({p[0].y, p[1].y, p[2].y, p[3].y})};
            if (cutTo.bottom != box.bottom && static_cast<float>(cutTo.bottom) > low[1] &&
                static_cast<float>(cutTo.bottom) < high[1])
                cut(1, false, cutTo.bottom);
            else if (cutTo.top != box.top && static_cast<float>(cutTo.top) > low[1] &&
                     static_cast<float>(cutTo.top) < high[1])
                cut(1, true, cutTo.top);
            else if (cutTo.left != box.left && static_cast<float>(cutTo.left) > low[0] &&
                     static_cast<float>(cutTo.left) < high[0])
                cut(0, false, cutTo.left);
            else if (cutTo.right != box.right && static_cast<float>(cutTo.right) > low[0] &&
                     static_cast<float>(cutTo.right) < high[0])
                cut(0, true, cutTo.right);
            else
                continue;
            box = cutTo;
            trimmed = true;
        }
    }
    pixelExtent(corners, toPixels, extents[quad].low, extents[quad].high);
}

double Renderer::State::findChanges(int width, int height, const std::vector<std::uint64_t>* before)
{
    kept.rectangles.clear();
    const bool known = before && before->size() == kept.current.size();
    long long changed = 0;
    // Rows of cells give spans of changed cells; a span goes on the rectangle above it where that ends in the row
    // below with the same columns.
    std::vector<std::size_t> open;
    std::vector<std::size_t> stillOpen;
    for (int row = 0; row < kept.rows; ++row) {
        const int bottom = row * keptCellSide;
        const int top = std::min(height, bottom + keptCellSide);
        stillOpen.clear();
        for (int column = 0; column < kept.columns;) {
            const auto at = [&](int c) { return static_cast<std::size_t>(row * kept.columns + c); };
            if (known && kept.current[at(column)] == (*before)[at(column)]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < kept.columns && (!known || kept.current[at(column)] != (*before)[at(column)]))
                ++column;
            const PixelBox span{first * keptCellSide, bottom, std::min(width, column * keptCellSide), top};
            changed += static_cast<long long>(span.right - span.left) * (span.top - span.bottom);
            const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t rectangle) {
                return kept.rectangles[rectangle].left == span.left && kept.rectangles[rectangle].right == span.right;
            });
            if (above != open.end()) {
                kept.rectangles[*above].top = top;
                stillOpen.push_back(*above);
            } else {
                stillOpen.push_back(kept.rectangles.size());
                kept.rectangles.push_back(span);
            }
        }
        open.swap(stillOpen);
    }
    if (kept.rectangles.size() > maxRectangles) {
        // One span a row, from its first changed cell to its last, merged with the rows around it where they meet.
        std::vector<PixelBox> rows;
        for (const PixelBox& rectangle : kept.rectangles)
            for (int bottom = rectangle.bottom; bottom < rectangle.top; bottom += keptCellSide) {
                const std::size_t row = static_cast<std::size_t>(bottom / keptCellSide);
                if (rows.size() <= row)
                    rows.resize(row + 1, PixelBox{width, 0, 0, 0});
                PixelBox& span = rows[row];
                span = {std::min(span.left, rectangle.left), bottom, std::max(span.right, rectangle.right),
                        std::min(height, bottom + keptCellSide)};
            }
        kept.rectangles.clear();
        for (const PixelBox& span : rows) {
            if (span.isEmpty())
                continue;
            if (!kept.rectangles.empty() && kept.rectangles.back().top == span.bottom &&
                kept.rectangles.back().left == span.left && kept.rectangles.back().right == span.right)
                kept.rectangles.back().top = span.top;
            else
                kept.rectangles.push_back(span);
        }
    }
    return static_cast<double>(changed) / (static_cast<double>(width) * height);
}

namespace {

/// Cells of the grid that putting quads in runs keeps, eight at a time: a row holds a few more than the target's
/// width needs, so that a row's last eight can be read and written whole.
constexpr int cellsAtATime = 8;

/// The same columns of cells in one row after another, as a quad covers them.
class CellColumns {
public:
    CellColumns(int count, std::int16_t run) : count(count), run(run)
    {
#if defined(__SSE2__)
        taken = _mm_cmplt_epi16(_mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0), _mm_set1_epi16(static_cast<short>(count)));
        value = _mm_set1_epi16(run);
#endif
    }

    /// Whether any of the cells from `cells` holds a run later than the quad's.
    bool anyLater(const std::int16_t* cells) const
    {
#if defined(__SSE2__)
        if (count <= cellsAtATime) {
            const __m128i held = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
            return _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi16(held, value), taken)) != 0;
        }
#endif
        return std::any_of(cells, cells + count, [this](std::int16_t held) { return held > run; });
    }

    /// Marks the cells from `cells` as drawn in by the quad's run.
    void mark(std::int16_t* cells) const
    {
#if defined(__SSE2__)
        if (count <= cellsAtATime) {
            auto* place = reinterpret_cast<__m128i*>(cells);
            const __m128i held = _mm_loadu_si128(place);
            _mm_storeu_si128(place, _mm_or_si128(_mm_and_si128(taken, value), _mm_andnot_si128(taken, held)));
            return;
        }
#endif
        std::fill_n(cells, count, run);
    }

private:
    int count;
    std::int16_t run;
#if defined(__SSE2__)
    __m128i taken;
    __m128i value;
#endif
};

/// The cells of a grid of `columns` by `rows` that a pixel extent reaches, as column, row, column, row: those of its
/// corners, each clamped to the grid.
std::array<int, 4> cellsReached(Vec2 low, Vec2 high, int columns, int rows)
{
#if defined(__SSE2__)
    // Halving down to a cell loses nothing, so multiplying by the cell's inverse gives the same as dividing by it.
    const __m128 edges = _mm_mul_ps(_mm_set_ps(high.y, high.x, low.y, low.x), _mm_set1_ps(1.0f / cellSide));
    const __m128i truncated = _mm_cvttps_epi32(edges);
    const __m128i floored = _mm_add_epi32(truncated, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), edges)));
    // Within the grid's bounds, which fit 16 bits, saturating to them first clamps the same.
    const __m128i last = _mm_set_epi16(0, 0, 0, 0, static_cast<short>(rows - 1), static_cast<short>(columns - 1),
                                       static_cast<short>(rows - 1), static_cast<short>(columns - 1));
    const __m128i cells = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(floored, floored), _mm_setzero_si128()), last);
    return {_mm_extract_epi16(cells, 0), _mm_extract_epi16(cells, 1), _mm_extract_epi16(cells, 2),
            _mm_extract_epi16(cells, 3)};
#else
    const auto cell = [](float pixel, int count) { return std::clamp(floorToInt(pixel / cellSide), 0, count - 1); };
    return {cell(low.x, columns), cell(low.y, rows), cell(high.x, columns), cell(high.y, rows)};
#endif
}

} // namespace

void Renderer::State::sortIntoRuns(std::span<const GpuVertex> batch)
{
    // A quad joins the last run of its texture unless a later run drew in one of its cells: then it starts a run.
    // So any two quads that may share a pixel keep their order, and the picture is the same as drawn in one go.
    const RenderTarget& target = layers.back().target;
    const int columns = std::max(1, (target.width + cellSide - 1) / cellSide);
    const int rows = std::max(1, (target.height + cellSide - 1) / cellSide);
    cellTop.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) + cellsAtATime, -1);
    const std::size_t quads = batch.size() / 4;
    runOf.resize(quads);
    runs.clear();
    std::array<int, maxBatchTextures> lastRun{};
    lastRun.fill(-1);
    const Transform& toPixels = target.worldToPixels;
    const bool extentsKnown = batchExtents.size() == quads && batchUnits.size() == quads;
    for (std::size_t quad = 0; quad < quads; ++quad) {
        const GpuVertex* corners = &batch[quad * 4];
        Vec2 low;
        Vec2 high;
        if (extentsKnown) {
            low = batchExtents[quad].low;
            high = batchExtents[quad].high;
        } else {
            pixelExtent(corners, toPixels, low, high);
        }
        const auto [left, bottom, right, top] = cellsReached(low, high, columns, rows);
        const int unit = extentsKnown ? batchUnits[quad] : static_cast<int>(corners[0].unit);
        int run = lastRun[static_cast<std::size_t>(unit)];
        // Behind the last run no other can have drawn; one later run in any of the quad's cells is enough.
        bool drawnOver = false;
        if (run >= 0 && run + 1 < static_cast<int>(runs.size())) {
            const CellColumns span(right - left + 1, static_cast<std::int16_t>(run));
            for (int row = bottom; row <= top && !drawnOver; ++row)
                drawnOver = span.anyLater(&cellTop[static_cast<std::size_t>(row * columns + left)]);
        }
        if (run < 0 || drawnOver) {
            run = static_cast<int>(runs.size());
            runs.push_back({unit, 0, 0});
            lastRun[static_cast<std::size_t>(unit)] = run;
        }
        runOf[quad] = run;
        Run& joined = runs[static_cast<std::size_t>(run)];
        ++joined.quads;
        joined.pixels += (high.x - low.x) * (high.y - low.y);
        const CellColumns span(right - left + 1, static_cast<std::int16_t>(run));
        for (int row = bottom; row <= top; ++row)
            span.mark(&cellTop[static_cast<std::size_t>(row * columns + left)]);
    }
    runFirst.assign(runs.size(), 0);
    for (std::size_t run = 1; run < runs.size(); ++run)
        runFirst[run] = runFirst[run - 1] + runs[run - 1].quads;
    order.resize(quads * indicesPerQuad);
    for (std::size_t quad = 0; quad < quads; ++quad) {
        const std::size_t to = runFirst[static_cast<std::size_t>(runOf[quad])]++;
        const auto corner = static_cast<GLushort>(quad * 4);
        GLushort* indices = &order[to * indicesPerQuad];
        indices[0] = corner;
        indices[1] = corner + 1;
        indices[2] = indices[3] = corner + 2;
        indices[4] = corner + 3;
        indices[5] = corner;
    }
}

void Renderer::State::groupRuns(std::span<GpuVertex> batch)
{
    groups.clear();
    bool lastSmall = false;
    for (const Run& run : runs) {
        const bool small = run.pixels < smallRunPixels;
        if (small && lastSmall) {
            Group& group = groups.back();
            const auto end = group.units.begin() + group.unitCount;
            const bool known = std::find(group.units.begin(), end, run.unit) != end;
            if (known || group.unitCount < shaders::batchTextures) {
                if (!known)
                    group.units[static_cast<std::size_t>(group.unitCount++)] = run.unit;
                group.quads += run.quads;
                continue;
            }
        }
        Group group;
        group.quads = run.quads;
        group.units[0] = run.unit;
        group.unitCount = 1;
        groups.push_back(group);
        lastSmall = small;
    }
    // The program that chooses reads each corner's slot among its group's textures.
    std::size_t first = 0;
    for (const Group& group : groups) {
        if (group.unitCount > 1)
            for (std::size_t at = first; at < first + group.quads; ++at) {
                GpuVertex* corners = &batch[order[at * indicesPerQuad]];
                const auto slot = std::find(group.units.begin(), group.units.begin() + group.unitCount,
                                            static_cast<int>(corners[0].unit));
                for (int corner = 0; corner < 4; ++corner)
                    corners[corner].unit = static_cast<float>(slot - group.units.begin());
            }
        first += group.quads;
    }
}

void Renderer::State::showBatch(std::span<const GpuVertex> batch, const PixelBox& box)
{
    std::vector<Quad> quads(batch.size() / 4);
    std::vector<Texture*> quadTextures(quads.size());
    for (std::size_t quad = 0; quad < quads.size(); ++quad) {
        for (std::size_t i = 0; i < 4; ++i) {
            const GpuVertex& v = batch[quad * 4 + i];
            quads[quad][i] = {{v.x, v.y}, {v.u, v.v}, v.color};
        }
        quadTextures[quad] = textures[static_cast<std::size_t>(batch[quad * 4].unit)];
    }
    const Rect pixels{
        {static_cast<float>(box.left), static_cast<float>(box.bottom)},
        {static_cast<float>(std::max(0, box.right - box.left)), static_cast<float>(std::max(0, box.top - box.bottom))}};
    watcher(
        {layers.back().target, pixels, layers.back().stencilDepth > 0, blend, program != nullptr, quads, quadTextures});
}

Renderer* Renderer::getInstance()
{
    static auto* const instance = new Renderer;
    return instance;
}

Renderer::Renderer() : state(std::make_unique<State>())
{
    state->single = make<Program>("", std::string(shaders::standardFragment));
    state->mixed = make<Program>(std::string(shaders::mixedVertex), std::string(shaders::mixedFragment));
    state->flat = make<Program>("", std::string(shaders::flatFragment));
    state->white = make<Texture>(1, 1);
    const Color white = colors::white;
    state->white->setPixels(0, 0, 1, 1, {&white, 1});
    state->vertices.reserve(maxBatchQuads * 4);
}

Renderer::~Renderer() = default;

void Renderer::pushTarget(const RenderTarget& target, std::optional<Color> clear)
{
    flush();
    drawHeld();
    if (isRecording())
        stopRecording();
    State::Kept& kept = state->kept;
    const bool window = state->layers.empty() && target.framebuffer == 0;
    state->layers.push_back({target, {}, 0, false, window});
    applyTarget();
    if (window) {
        state->drawsWindow = true;
        state->redrawn.assign(1, {0, 0, target.width, target.height});
    }
    if (window && kept.enabled && !state->watcher) {
        if (kept.generation != contextGeneration()) {
            // Names of a lost context are gone with it. The choice of where the frame is kept is made once a context.
            static_cast<void>(kept.target.release());
            kept.generation = contextGeneration();
            kept.windowAge = surface::windowBufferAge();
            kept.history.clear();
            kept.fresh = false;
        }
        if (kept.width != target.width || kept.height != target.height) {
            kept.width = target.width;
            kept.height = target.height;
            kept.history.clear();
            kept.fresh = false;
        }
        bool records = false;
        if (kept.windowAge) {
            kept.target.reset();
            kept.age = kept.windowAge();
            records = true;
            state->counting.keeping = FrameKeeping::InWindow;
        } else if (canCopyFramebuffers()) {
            if (!kept.target || kept.target->getWidth() != target.width || kept.target->getHeight() != target.height) {
                kept.target = OffscreenTarget::likeBound(target.width, target.height);
                kept.fresh = false;
                kept.history.clear();
                applyTarget();
            }
            records = kept.target->isComplete();
            if (records)
                state->counting.keeping = FrameKeeping::Copied;
        }
        if (records) {
            kept.recording = true;
            kept.clear = clear;
            ++kept.frame;
            kept.columns = (target.width + keptCellSide - 1) / keptCellSide;
            kept.rows = (target.height + keptCellSide - 1) / keptCellSide;
            const std::uint64_t cleared = mixBytes(
                clear ? mix(1, (std::uint64_t{clear->r} << 24) | (clear->g << 16) | (clear->b << 8) | clear->a) : 0,
                target.worldToPixels);
            kept.current.assign(static_cast<std::size_t>(kept.columns) * static_cast<std::size_t>(kept.rows), cleared);
            kept.steps.clear();
            kept.vertices.clear();
            return;
        }
    }
    if (window) {
        // Drawn whole, straight into the window: the kept frame no longer matches it, nor what the window holds.
        kept.fresh = kept.fresh && !kept.enabled;
        if (kept.windowAge)
            kept.history.clear();
        state->counting.redrawnShare = 1;
        state->counting.keeping = FrameKeeping::None;
    }
    if (clear) {
        const Color c = clear->premultiplied();
        glClearColor(static_cast<float>(c.r) / 255.0F, static_cast<float>(c.g) / 255.0F,
                     static_cast<float>(c.b) / 255.0F, static_cast<float>(c.a) / 255.0F);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    applyClip();
}

void Renderer::popTarget()
{
    flush();
    drawHeld();
    if (state->layers.empty())
        return;
    if (isRecording())
        finishRecording();
    state->layers.pop_back();
    if (state->layers.empty()) {
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        return;
    }
    applyTarget();
    applyClip();
}

void Renderer::applyTarget()
{
    const RenderTarget& target = state->layers.back().target;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
}

void Renderer::applyClip()
{
    const auto& layer = state->layers.back();
    if (layer.clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        const PixelBox box = layer.clips.back().box;
        const RenderTarget& t = layer.target;
        glEnable(GL_SCISSOR_TEST);
        const int y = t.rowsFromTop ? t.height - box.top : box.bottom;
        glScissor(box.left, y, std::max(0, box.right - box.left), std::max(0, box.top - box.bottom));
    }
    if (layer.stencilDepth > 0) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, layer.stencilDepth, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

void Renderer::writeOutline(const Quad& outline, bool adding)
{
    auto& layer = state->layers.back();
    // Only pixels inside every outer outline change, each by one.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, adding ? layer.stencilDepth : layer.stencilDepth + 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, adding ? GL_INCR : GL_DECR);
    state->writingStencil = true;
    state->kept.outlineSign = adding ? 1 : -1;
    drawQuads({}, {&outline, 1});
    flush();
    state->writingStencil = false;
    state->kept.outlineSign = 0;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void Renderer::startFrame()
{
    flush();
    drawHeld();
    state->counting = {};
}

void Renderer::finishFrame()
{
    flush();
    drawHeld();
    state->last = state->counting;
    state->counting = {};
    if (std::exchange(state->drawsWindow, false))
        state->lastRedrawn.swap(state->redrawn);
}

DrawStatistics Renderer::getStatistics() const
{
    return state->last;
}

std::span<const PixelBox> Renderer::getRedrawnRectangles() const
{
    return state->lastRedrawn;
}

void Renderer::watchBatches(std::function<void(const BatchView&)> watcher)
{
    state->watcher = std::move(watcher);
}

void Renderer::setKeepsFrame(bool keeps)
{
    state->kept.enabled = keeps;
}

void Renderer::forgetKeptFrame()
{
    state->kept.fresh = false;
    if (state->kept.windowAge)
        state->kept.history.clear();
}

void Renderer::setRedrawLimit(float share)
{
    state->kept.redrawLimit = share;
}

bool Renderer::isRecording() const
{
    return state->kept.recording;
}

void Renderer::stopRecording()
{
    flush();
    drawHeld();
    playRecorded(0, false);
    State::Kept& kept = state->kept;
    kept.recording = false;
    kept.fresh = false;
    kept.history.clear();
    state->counting.redrawnShare = 1;
    applyClip();
}

void Renderer::finishRecording()
{
    State::Kept& kept = state->kept;
    const RenderTarget& target = state->layers.back().target;
    // The window holds the frame drawn `age` frames before; a kept target, the last one.
    const std::size_t back = kept.windowAge ? static_cast<std::size_t>(std::max(kept.age, 0)) : 1;
    const std::vector<std::uint64_t>* before =
        back >= 1 && back <= kept.history.size() && kept.history[back - 1].size() == kept.current.size()
            ? &kept.history[back - 1]
            : nullptr;
    const double changed = state->findChanges(target.width, target.height, before);
    state->counting.changedShare = changed;
    const auto drawnShare = [&] {
        double drawn = 0;
        for (const PixelBox& rectangle : kept.rectangles)
            drawn += static_cast<double>(rectangle.right - rectangle.left) * (rectangle.top - rectangle.bottom);
        return drawn / (static_cast<double>(target.width) * target.height);
    };

    if (kept.history.size() == oldestKnownFrame)
        kept.history.pop_back();
    kept.history.insert(kept.history.begin(), std::move(kept.current));
    kept.current.clear();

    if (kept.windowAge) {
        // What changed since the frame that the window holds is drawn straight into it; more than the limit, the
        // whole frame, as each rectangle costs again every draw call that reaches it.
        const bool inPart = before && changed <= kept.redrawLimit;
        if (inPart) {
            state->redrawn.assign(kept.rectangles.begin(), kept.rectangles.end());
        }
        playRecorded(0, inPart);
        state->counting.redrawnShare = inPart ? drawnShare() : 1;
        kept.recording = false;
        return;
    }
    kept.calmFrames = changed > kept.redrawLimit ? 0 : kept.calmFrames + 1;
    // A stale kept frame is drawn whole, and copied, only once the changes have stayed small: a scene that changes
    // much in every other frame is drawn straight into the window throughout.
    if (kept.fresh ? kept.calmFrames == 0 : kept.calmFrames < calmBeforeKeeping) {
        playRecorded(0, false);
        kept.fresh = false;
        state->counting.redrawnShare = 1;
    } else {
        const bool inPart = kept.fresh;
        playRecorded(kept.target->framebuffer(), inPart);
        state->counting.redrawnShare = inPart ? drawnShare() : 1;
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        copyFramebuffer(kept.target->framebuffer(), 0, target.width, target.height);
        kept.fresh = true;
    }
    kept.recording = false;
    kept.steps.clear();
    kept.vertices.clear();
}

void Renderer::playRecorded(unsigned framebuffer, bool inPart)
{
    State::Kept& kept = state->kept;
    kept.recording = false;
    State::Layer& layer = state->layers.back();
    layer.target.framebuffer = framebuffer;
    applyTarget();
    const std::vector<PixelBox> whole{{0, 0, layer.target.width, layer.target.height}};
    const std::vector<PixelBox>& rectangles = inPart ? kept.rectangles : whole;
    if (rectangles.empty())
        return;
    glEnable(GL_SCISSOR_TEST);
    const auto clearRectangles = [&](GLbitfield buffers) {
        for (const PixelBox& rectangle : rectangles) {
            glScissor(rectangle.left, rectangle.bottom, rectangle.right - rectangle.left,
                      rectangle.top - rectangle.bottom);
            glClear(buffers);
        }
    };
    if (kept.clear) {
        const Color c = kept.clear->premultiplied();
        glClearColor(static_cast<float>(c.r) / 255.0F, static_cast<float>(c.g) / 255.0F,
                     static_cast<float>(c.b) / 255.0F, static_cast<float>(c.a) / 255.0F);
        clearRectangles(GL_COLOR_BUFFER_BIT);
    }
    state->rectangles = rectangles;
    for (const State::Recorded& step : kept.steps) {
        if (step.clearsStencil) {
            glClearStencil(0);
            clearRectangles(GL_STENCIL_BUFFER_BIT);
            continue;
        }
        std::span<GpuVertex> corners{kept.vertices.data() + step.firstVertex, step.vertexCount};
        if (inPart) {
            // Quads that reach no changed rectangle are left out before the GPU sees them.
            kept.reaching.clear();
            for (std::size_t at = 0; at < corners.size(); at += 4) {
                const PixelBox box = outerBox(&corners[at], layer.target.worldToPixels).intersect(step.scissor);
                if (std::any_of(rectangles.begin(), rectangles.end(),
                                [&](const PixelBox& rectangle) { return !rectangle.intersect(box).isEmpty(); }))
                    kept.reaching.insert(kept.reaching.end(), corners.begin() + static_cast<std::ptrdiff_t>(at),
                                         corners.begin() + static_cast<std::ptrdiff_t>(at + 4));
            }
            if (kept.reaching.empty())
                continue;
            corners = kept.reaching;
        }
        state->textures = step.textures;
        state->textureCount = step.textureCount;
        state->blend = step.blend;
        state->program = step.program;
        if (step.outline != 0) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, step.outline > 0 ? step.stencilDepth : step.stencilDepth + 1, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, step.outline > 0 ? GL_INCR : GL_DECR);
            state->writingStencil = true;
        } else if (step.stencilDepth > 0) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, step.stencilDepth, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        state->opaque = step.opaque;
        drawBatch(corners, step.clipped ? step.scissor : whole.front());
        state->opaque = false;
        state->writingStencil = false;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    state->rectangles = {};
    state->textureCount = 0;
    kept.steps.clear();
    kept.vertices.clear();
}

float Renderer::getPixelsPerPoint() const
{
    // Outside drawing, text that is laid out should suit the surface.
    const Transform t =
        state->layers.empty() ? Director::getInstance()->getDesignToFrame() : state->layers.back().target.worldToPixels;
    return std::hypot(t.a, t.b);
}

Transform Renderer::getWorldToPixels() const
{
    return state->layers.empty() ? Director::getInstance()->getDesignToFrame()
                                 : state->layers.back().target.worldToPixels;
}

bool Renderer::isInView(const Rect& world) const
{
    if (state->layers.empty())
        return false;
    const auto& layer = state->layers.back();
    const Rect pixels = layer.target.worldToPixels * world;
    const PixelBox visible = layer.visible();
    return pixels.right() >= static_cast<float>(visible.left) && pixels.left() <= static_cast<float>(visible.right) &&
           pixels.top() >= static_cast<float>(visible.bottom) && pixels.bottom() <= static_cast<float>(visible.top) &&
           !visible.isEmpty();
}

void Renderer::pushClip(const Rect& world)
{
    if (state->layers.empty())
        return;
    flush();
    auto& layer = state->layers.back();
    layer.clips.push_back({toPixelBox(layer.target.worldToPixels * world).intersect(layer.visible()), std::nullopt,
                           layer.clips.empty() ? 0 : layer.clips.back().outlines});
    applyClip();
}

void Renderer::pushClip(const Transform& toWorld, const Rect& box)
{
    if (toWorld.b == 0 && toWorld.c == 0) {
        pushClip(toWorld * box);
        return;
    }
    if (state->layers.empty())
        return;
    flush();
    drawHeld();
    const auto corner = [&](float x, float y) { return Vertex{toWorld * Vec2(x, y), {}, colors::white}; };
    const Quad outline{corner(box.left(), box.bottom()), corner(box.right(), box.bottom()),
                       corner(box.right(), box.top()), corner(box.left(), box.top())};
    auto& layer = state->layers.back();
    if (!layer.stencilCleared) {
        if (isRecording()) {
            state->kept.steps.push_back({});
            state->kept.steps.back().clearsStencil = true;
        } else {
            glDisable(GL_SCISSOR_TEST);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
        layer.stencilCleared = true;
    }
    const std::uint64_t outer = layer.clips.empty() ? 0 : layer.clips.back().outlines;
    layer.clips.push_back({toPixelBox(layer.target.worldToPixels * (toWorld * box)).intersect(layer.visible()), outline,
                           mixBytes(mix(outer, 1), outline)});
    applyClip();
    writeOutline(outline, true);
    ++layer.stencilDepth;
    applyClip();
}

void Renderer::popClip()
{
    if (state->layers.empty() || state->layers.back().clips.empty())
        return;
    flush();
    auto& layer = state->layers.back();
    if (const std::optional<Quad> outline = layer.clips.back().outline) {
        drawHeld();
        writeOutline(*outline, false);
        --layer.stencilDepth;
    }
    layer.clips.pop_back();
    applyClip();
}

void Renderer::drawQuads(const Material& material, std::span<const Quad> quads)
{
    if (state->layers.empty() || quads.empty())
        return;
    Texture* texture = material.texture ? material.texture : state->white.get();
    if (!texture->getName())
        return;
    // Quads held back are told apart once the quads that opaque ones hide are known, as those show nothing; quads in
    // a turned clip go to the GPU as they come, and are told apart here.
    const bool hashing = isRecording() && !state->writingStencil && state->layers.back().stencilDepth > 0;
    std::uint64_t materialHash = 0;
    if (hashing) {
        const State::Layer& layer = state->layers.back();
        materialHash = state->materialHash(texture, material.blend, material.program, layer.visible(),
                                           layer.clips.empty() ? 0 : layer.clips.back().outlines, layer.stencilDepth);
    }
    // Pictures that show nothing, such as a figure's empty piece, cost a software GPU as much as any other.
    const bool leavesClear = !material.program && !state->writingStencil && keepsBeneathClear(material.blend);
    for (std::size_t done = 0; done < quads.size();) {
        int unit = -1;
        const bool joins = state->quadCount() > 0 && state->quadCount() < maxBatchQuads &&
                           state->blend == material.blend && state->program == material.program;
        if (joins) {
            for (int i = 0; i < state->textureCount; ++i)
                if (state->textures[i] == texture)
                    unit = i;
            // Only the standard program can hold several textures in one batch.
            if (unit < 0 && !material.program && state->textureCount < maxBatchTextures) {
                unit = state->textureCount++;
                state->textures[unit] = texture;
            }
        }
        if (unit < 0) {
            flush();
            state->blend = material.blend;
            state->program = material.program;
            state->textures[0] = texture;
            state->textureCount = 1;
            unit = 0;
            // Only the standard program, drawing over, replaces what lies beneath an opaque picture; a batch that
            // goes to the GPU at once, in a turned clip or into the stencil, is not held back to be looked over.
            const State::Layer& layer = state->layers.back();
            state->mayHide =
                !material.program && !state->writingStencil && layer.stencilDepth == 0 &&
                (material.blend == blends::normal || material.blend == Blend{BlendFactor::One, BlendFactor::Zero});
        }
        const std::size_t room = maxBatchQuads - state->quadCount();
        const std::size_t count = std::min(room, quads.size() - done);
        const auto unitValue = static_cast<float>(unit);
        const State::Layer& layer = state->layers.back();
        const PixelBox scissor = layer.visible();
        for (const Quad& quad : quads.subspan(done, count)) {
            for (const Vertex& corner : quad)
                state->vertices.push_back({corner.position.x, corner.position.y, corner.texCoord.x, corner.texCoord.y,
                                           corner.color, unitValue});
            // Parts of pictures that reach the target or the clip only in their bounds are left out at once.
            State::Extent extent;
            pixelExtent(&state->vertices[state->vertices.size() - 4], layer.target.worldToPixels, extent.low,
                        extent.high);
            const PixelBox reach = outerBox(extent.low, extent.high).intersect(scissor);
            const float pixels = (extent.high.x - extent.low.x + 2) * (extent.high.y - extent.low.y + 2);
            if (reach.isEmpty() || (leavesClear && pixels >= clearCheckPixels &&
                                    showsNothing(&state->vertices[state->vertices.size() - 4], texture, pixels))) {
                state->vertices.resize(state->vertices.size() - 4);
                continue;
            }
            state->extents.push_back(extent);
            state->opaques.push_back(0);
            state->units.push_back(static_cast<std::uint8_t>(unit));
            if (hashing)
                state->hashQuad(mixBytes(materialHash, quad), reach);
            // Looked at while its corners are at hand, so that holding the batch back reads them no more. The pixels
            // a quad replaces lie within a pixel of its extent, so most quads are too small to be looked at further.
            PixelBox inner;
            if (state->mayHide && (quad[0].color.a & quad[1].color.a & quad[2].color.a & quad[3].color.a) == 255 &&
                mayReplace(extent) &&
                state->hidesBeneath(&state->vertices[state->vertices.size() - 4], texture, scissor, inner)) {
                state->hidersEnd = state->quadCount();
                state->opaques.back() = 1;
            }
        }
        done += count;
    }
}

void Renderer::flush()
{
    const std::size_t quads = state->quadCount();
    if (quads == 0)
        return;
    const State::Layer& layer = state->layers.back();
    if (!state->writingStencil && layer.stencilDepth == 0) {
        const PixelBox box = layer.visible();
        state->held.push_back(
            {{state->textures, state->textureCount, state->blend, state->program, box, !layer.clips.empty()},
             state->batchStart / 4,
             quads,
             state->hidersEnd});
        state->batchStart = state->vertices.size();
        state->textureCount = 0;
        state->hidersEnd = 0;
        return;
    }
    if (isRecording()) {
        State::Kept& kept = state->kept;
        kept.steps.push_back({{state->textures, state->textureCount, state->blend, state->program, layer.visible(),
                               !layer.clips.empty()},
                              kept.vertices.size(),
                              quads * 4,
                              layer.stencilDepth,
                              state->writingStencil ? kept.outlineSign : 0,
                              false});
        kept.vertices.insert(kept.vertices.end(),
                             state->vertices.begin() + static_cast<std::ptrdiff_t>(state->batchStart),
                             state->vertices.end());
    } else {
        drawBatch({state->vertices.data() + state->batchStart, quads * 4}, layer.visible());
    }
    state->vertices.resize(state->batchStart);
    state->extents.resize(state->batchStart / 4);
    state->opaques.resize(state->batchStart / 4);
    state->units.resize(state->batchStart / 4);
    state->textureCount = 0;
    state->hidersEnd = 0;
}

void Renderer::drawHeld()
{
    if (state->held.empty())
        return;
    const bool anyHidden = state->findHidden();
    const RenderTarget& target = state->layers.back().target;
    for (const State::HeldBatch& batch : state->held) {
        std::span<GpuVertex> corners{state->vertices.data() + batch.firstQuad * 4, batch.quads * 4};
        std::span<const State::Extent> extents{state->extents.data() + batch.firstQuad, batch.quads};
        std::span<const char> opaques{state->opaques.data() + batch.firstQuad, batch.quads};
        std::span<const std::uint8_t> units{state->units.data() + batch.firstQuad, batch.quads};
        if (anyHidden) {
            const auto hidden = state->hidden.begin() + static_cast<std::ptrdiff_t>(batch.firstQuad);
            const auto end = hidden + static_cast<std::ptrdiff_t>(batch.quads);
            if (std::find(hidden, end, 1) != end) {
                // The quads shown close up in place, over the hidden ones: nothing of the batch is read again.
                GpuVertex* const allCorners = corners.data();
                State::Extent* const allExtents = state->extents.data() + batch.firstQuad;
                char* const allOpaques = state->opaques.data() + batch.firstQuad;
                std::uint8_t* const allUnits = state->units.data() + batch.firstQuad;
                std::size_t kept = 0;
                for (std::size_t quad = 0; quad < batch.quads; ++quad) {
                    if (hidden[static_cast<std::ptrdiff_t>(quad)])
                        continue;
                    if (kept != quad) {
                        std::copy_n(allCorners + quad * 4, 4, allCorners + kept * 4);
                        allExtents[kept] = allExtents[quad];
                        allOpaques[kept] = allOpaques[quad];
                        allUnits[kept] = allUnits[quad];
                    }
                    ++kept;
                }
                corners = corners.first(kept * 4);
                extents = extents.first(kept);
                opaques = opaques.first(kept);
                units = units.first(kept);
            }
        }
        if (corners.empty())
            continue;
        if (isRecording()) {
            // Held batches are drawn outside turned clips.
            std::array<std::uint64_t, maxBatchTextures> materials{};
            for (int unit = 0; unit < batch.textureCount; ++unit)
                materials[static_cast<std::size_t>(unit)] = state->materialHash(
                    batch.textures[static_cast<std::size_t>(unit)], batch.blend, batch.program, batch.scissor, 0, 0);
            // The corners as they came, without the slot of their texture in the batch, which moves with the
            // batch's other textures.
            for (std::size_t at = 0; at < corners.size(); at += 4) {
                Quad quad;
                for (std::size_t i = 0; i < 4; ++i) {
                    const GpuVertex& corner = corners[at + i];
                    quad[i] = {{corner.x, corner.y}, {corner.u, corner.v}, corner.color};
                }
                state->hashQuad(mixBytes(materials[static_cast<std::size_t>(corners[at].unit)], quad),
                                outerBox(extents[at / 4].low, extents[at / 4].high).intersect(batch.scissor));
            }
        }
        // Runs of opaque quads and of others go to the GPU apart, the opaque ones without blending, which spares a
        // software GPU about a sixth of what such a picture costs.
        for (std::size_t first = 0; first < opaques.size();) {
            std::size_t end = first + 1;
            while (end < opaques.size() && opaques[end] == opaques[first])
                ++end;
            State::DrawnWith part = batch;
            part.opaque = opaques[first] != 0;
            const std::span<GpuVertex> partCorners = corners.subspan(first * 4, (end - first) * 4);
            if (isRecording()) {
                State::Kept& kept = state->kept;
                kept.steps.push_back({part, kept.vertices.size(), partCorners.size(), 0, 0, false});
                kept.vertices.insert(kept.vertices.end(), partCorners.begin(), partCorners.end());
            } else {
                state->textures = batch.textures;
                state->textureCount = batch.textureCount;
                state->blend = batch.blend;
                state->program = batch.program;
                if (batch.clipped) {
                    const PixelBox& box = batch.scissor;
                    glEnable(GL_SCISSOR_TEST);
                    const int y = target.rowsFromTop ? target.height - box.top : box.bottom;
                    glScissor(box.left, y, std::max(0, box.right - box.left), std::max(0, box.top - box.bottom));
                } else {
                    glDisable(GL_SCISSOR_TEST);
                }
                state->batchExtents = extents.subspan(first, end - first);
                state->batchUnits = units.subspan(first, end - first);
                state->opaque = part.opaque;
                drawBatch(partCorners, batch.scissor);
                state->opaque = false;
                state->batchExtents = {};
                state->batchUnits = {};
            }
            first = end;
        }
    }
    state->held.clear();
    state->vertices.clear();
    state->extents.clear();
    state->opaques.clear();
    state->units.clear();
    state->batchStart = 0;
    state->textureCount = 0;
    applyClip();
}

void Renderer::drawBatch(std::span<GpuVertex> batch, const PixelBox& scissor)
{
    const std::size_t quads = batch.size() / 4;
    // One texture a draw call where it covers many pixels: a program that chooses among textures per pixel pays for
    // sampling every one of them.
    if (state->watcher && !state->writingStencil)
        state->showBatch(batch, scissor);
    const bool sorted = state->textureCount > 1;
    if (sorted) {
        state->sortIntoRuns(batch);
        state->groupRuns(batch);
    } else {
        state->groups.assign(1, {quads, {}, 1});
    }

    const double submitStart = threadSeconds();
    if (state->generation != contextGeneration()) {
        state->generation = contextGeneration();
        glGenBuffers(1, &state->vertexBuffer);
        glGenBuffers(1, &state->indexBuffer);
        glGenBuffers(1, &state->orderBuffer);
        std::vector<GLushort> indices;
        indices.reserve(maxBatchQuads * indicesPerQuad);
        for (std::size_t quad = 0; quad < maxBatchQuads; ++quad) {
            const auto first = static_cast<GLushort>(quad * 4);
            for (const int corner : {0, 1, 2, 2, 3, 0})
                indices.push_back(static_cast<GLushort>(first + corner));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
    }

    Program* own = state->program ? state->program->getProgram() : nullptr;
    if (!state->program || (own && own->getName())) {
        if (state->opaque && !state->program) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(glFactor(state->blend.source), glFactor(state->blend.destination));
        }
        const GLboolean writeColours = state->writingStencil ? GL_FALSE : GL_TRUE;
        glColorMask(writeColours, writeColours, writeColours, writeColours);

        glBindBuffer(GL_ARRAY_BUFFER, state->vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(GpuVertex)), batch.data(),
                     GL_STREAM_DRAW);
        // GL takes an offset into the bound buffer in place of a pointer.
        const auto offset = [](std::size_t bytes) {
            return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr)
        };
        glEnableVertexAttribArray(shaders::position);
        glVertexAttribPointer(shaders::position, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), offset(0));
        glEnableVertexAttribArray(shaders::texCoord);
        glVertexAttribPointer(shaders::texCoord, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), offset(8));
        glEnableVertexAttribArray(shaders::color);
        glVertexAttribPointer(shaders::color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), offset(16));
        glEnableVertexAttribArray(shaders::textureUnit);
        glVertexAttribPointer(shaders::textureUnit, 1, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), offset(20));
        if (sorted) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->orderBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(state->order.size() * sizeof(GLushort)),
                         state->order.data(), GL_STREAM_DRAW);
        } else {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->indexBuffer);
        }

        Program* current = nullptr;
        std::size_t first = 0;
        for (const State::Group& group : state->groups) {
            Texture* texture = state->textures[static_cast<std::size_t>(group.units[0])];
            Program* program = own                             ? own
                               : group.unitCount > 1           ? state->mixed.get()
                               : texture == state->white.get() ? state->flat.get()
                                                               : state->single.get();
            if (program != current && program->getName()) {
                current = program;
                useProgram(*program);
            }
            if (program == current) {
                for (int slot = group.unitCount - 1; slot >= 0; --slot) {
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(slot));
                    glBindTexture(GL_TEXTURE_2D,
                                  state->textures[static_cast<std::size_t>(group.units[static_cast<std::size_t>(slot)])]
                                      ->getNameForDrawing());
                }
                const auto drawGroup = [&] {
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(group.quads * indicesPerQuad), GL_UNSIGNED_SHORT,
                                   offset(first * indicesPerQuad * sizeof(GLushort)));
                    // A clip's outline costs a call of its own, though it shows nothing.
                    ++state->counting.drawCalls;
                };
                if (state->rectangles.empty())
                    drawGroup();
                // Drawn again in rectangles, a group is drawn only in those that its quads reach.
                PixelBox reach{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                               std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
                if (!state->rectangles.empty())
                    for (std::size_t at = first; at < first + group.quads; ++at) {
                        const PixelBox box = outerBox(&batch[sorted ? state->order[at * indicesPerQuad] : at * 4],
                                                      state->layers.back().target.worldToPixels);
                        reach = {std::min(reach.left, box.left), std::min(reach.bottom, box.bottom),
                                 std::max(reach.right, box.right), std::max(reach.top, box.top)};
                    }
                for (const PixelBox& rectangle : state->rectangles)
                    if (const PixelBox box = rectangle.intersect(scissor).intersect(reach); !box.isEmpty()) {
                        glScissor(box.left, box.bottom, box.right - box.left, box.top - box.bottom);
                        drawGroup();
                    }
            }
            first += group.quads;
        }
        if (!state->writingStencil)
            state->counting.quads += static_cast<int>(quads);
    }
    state->counting.submitSeconds += threadSeconds() - submitStart;
}

void Renderer::useProgram(Program& program)
{
    glUseProgram(program.getName());
    // World points to the target's pixels, then to clip space.
    const RenderTarget& target = state->layers.back().target;
    const Transform& t = target.worldToPixels;
    const float sx = 2.0f / static_cast<float>(target.width);
    const float sy = (target.rowsFromTop ? -2.0f : 2.0f) / static_cast<float>(target.height);
    const float oy = target.rowsFromTop ? 1.0f : -1.0f;
    const std::array<float, 16> projection{sx * t.a, sy * t.b, 0, 0, sx * t.c,      sy * t.d,       0, 0,
                                           0,        0,        1, 0, sx * t.tx - 1, sy * t.ty + oy, 0, 1};
    glUniformMatrix4fv(program.uniformLocation("u_projection"), 1, GL_FALSE, projection.data());
    if (&program == state->mixed.get()) {
        for (int unit = 0; unit < shaders::batchTextures; ++unit)
            glUniform1i(program.uniformLocation(fmt::format("u_texture{}", unit)), unit);
    } else {
        glUniform1i(program.uniformLocation("u_texture"), 0);
    }
    if (!state->program)
        return;
    const std::chrono::duration<float> time = std::chrono::steady_clock::now() - state->start;
    glUniform1f(program.uniformLocation("u_time"), time.count());
    int nextUnit = firstUniformTextureUnit;
    for (const auto& [uniform, value] : state->program->getUniforms()) {
        const int location = program.uniformLocation(uniform);
        if (location < 0)
            continue;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>)
                    glUniform1i(location, v);
                else if constexpr (std::is_same_v<V, float>)
                    glUniform1f(location, v);
                else if constexpr (std::is_same_v<V, Vec2>)
                    glUniform2f(location, v.x, v.y);
                else if constexpr (std::is_same_v<V, std::array<float, 3>>)
                    glUniform3fv(location, 1, v.data());
                else if constexpr (std::is_same_v<V, std::array<float, 4>>)
                    glUniform4fv(location, 1, v.data());
                else if constexpr (std::is_same_v<V, std::vector<float>>)
                    glUniform1fv(location, static_cast<GLsizei>(v.size()), v.data());
                else if (v) {
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(nextUnit));
                    glBindTexture(GL_TEXTURE_2D, v->getNameForDrawing());
                    glUniform1i(location, nextUnit++);
                }
            },
            value);
    }
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::drawCustom(const std::function<void()>& command)
{
    flush();
    drawHeld();
    if (isRecording())
        stopRecording();
    command();
    // The command may have changed any GL state; the next batch sets what it needs, and the target is set again.
    if (!state->layers.empty()) {
        applyTarget();
        applyClip();
    }
}

void Renderer::drawFrame(const SpriteFrame* frame, const Rect& box, const Transform& toWorld, Color color, Blend blend,
                         ProgramState* program)
{
    if (box.size.width == 0 || box.size.height == 0 || !isInView(toWorld * box))
        return;
    const Color tint = color.premultiplied();
    const auto corner = [&](float x, float y, float u, float v) { return Vertex{toWorld * Vec2(x, y), {u, v}, tint}; };
    if (!frame || !frame->texture) {
        const Quad quad{corner(box.left(), box.bottom(), 0, 1), corner(box.right(), box.bottom(), 1, 1),
                        corner(box.right(), box.top(), 1, 0), corner(box.left(), box.top(), 0, 0)};
        drawQuads({nullptr, blend, program}, {&quad, 1});
        return;
    }
    const Size textureSize = frame->texture->getSize();
    const Rect& r = frame->rect;
    const Insets slice = frame->slice;
    const bool sliced =
        (slice.left > 0 || slice.top > 0 || slice.right > 0 || slice.bottom > 0) && !(box.size == r.size);

    // Columns and rows of the picture and of the box; a plain picture has just its two edges.
    std::array<float, 4> u{r.left(), r.left() + slice.left, r.right() - slice.right, r.right()};
    // Texture rows count from the top, box rows from the bottom.
    std::array<float, 4> v{r.bottom() + r.size.height, r.bottom() + r.size.height - slice.bottom,
                           r.bottom() + slice.top, r.bottom()};
    std::array<float, 4> x{box.left(), 0, 0, box.right()};
    std::array<float, 4> y{box.bottom(), 0, 0, box.top()};
    const float shrinkX = std::min(1.0f, box.size.width / std::max(slice.left + slice.right, 1e-6f));
    const float shrinkY = std::min(1.0f, box.size.height / std::max(slice.top + slice.bottom, 1e-6f));
    x[1] = box.left() + slice.left * shrinkX;
    x[2] = box.right() - slice.right * shrinkX;
    y[1] = box.bottom() + slice.bottom * shrinkY;
    y[2] = box.top() - slice.top * shrinkY;
    for (float& value : u)
        value /= textureSize.width;
    for (float& value : v)
        value /= textureSize.height;

    if (!sliced) {
        const Quad quad{corner(x[0], y[0], u[0], v[0]), corner(x[3], y[0], u[3], v[0]), corner(x[3], y[3], u[3], v[3]),
                        corner(x[0], y[3], u[0], v[3])};
        drawQuads({frame->texture, blend, program}, {&quad, 1});
        return;
    }
    std::array<Quad, 9> rectangles;
    std::size_t count = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (x[column + 1] <= x[column] || y[row + 1] <= y[row])
                continue;
            rectangles[count++] = {corner(x[column], y[row], u[column], v[row]),
                                   corner(x[column + 1], y[row], u[column + 1], v[row]),
                                   corner(x[column + 1], y[row + 1], u[column + 1], v[row + 1]),
                                   corner(x[column], y[row + 1], u[column], v[row + 1])};
        }
    drawQuads({frame->texture, blend, program}, {rectangles.data(), count});
}

} // namespace engine
