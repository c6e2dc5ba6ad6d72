#pragma once

#include "engine/base/Geometry.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace engine {

class Program;
class ProgramState;
struct GpuVertex;
class SpriteFrame;
class Texture;

enum class BlendFactor {
    Zero,
    One,
    SourceAlpha,
    OneMinusSourceAlpha,
    SourceColor,
    OneMinusSourceColor,
    DestinationColor,
    DestinationAlpha
};

struct Blend {
    BlendFactor source = BlendFactor::One;
    BlendFactor destination = BlendFactor::OneMinusSourceAlpha;

    constexpr bool operator==(const Blend&) const = default;
};

namespace blends {
inline constexpr Blend normal;
inline constexpr Blend additive{BlendFactor::One, BlendFactor::One};
inline constexpr Blend erase{BlendFactor::Zero, BlendFactor::OneMinusSourceAlpha};
} // namespace blends

/// A corner in world space. Texture coordinates count from the top left; the colour is premultiplied.
struct Vertex {
    Vec2 position;
    Vec2 texCoord;
    Color color;
};

/// Bottom left, bottom right, top right, top left.
using Quad = std::array<Vertex, 4>;

/// How quads are drawn. Consecutive quads that differ at most in their textures share one batch.
struct Material {
    /// Null is plain white.
    Texture* texture = nullptr;
    Blend blend;
    ProgramState* program = nullptr;
};

/// Seconds of processor time that the calling thread has used.
double threadSeconds();

/// Where the window's frame is kept from one frame to the next, so that only the cells that changed are drawn again.
enum class FrameKeeping {
    /// Nowhere: the window is drawn whole in every frame.
    None,
    /// In a target of the renderer's own, copied onto the window in every frame.
    Copied,
    /// In the window itself, whose system tells what it holds as a frame begins.
    InWindow,
};

struct DrawStatistics {
    /// Every call that reaches the GPU, the outlines of clipped areas among them.
    int drawCalls = 0;
    /// The quads that show: a clip's outline is not one.
    int quads = 0;
    /// Seconds of the drawing thread's processor time spent handing batches to the GPU, which a software GPU spends
    /// rasterising on that thread.
    double submitSeconds = 0;
    /// The share of the window's pixels drawn again: 1 where the frame was drawn whole.
    double redrawnShare = 1;
    /// The share of the window's pixels in cells whose quads differ from the frame before; 1 where that is not known.
    double changedShare = 1;
    FrameKeeping keeping = FrameKeeping::None;
};

/// A rectangle of whole pixels of a target, y up from its bottom left.
struct PixelBox {
    int left = 0, bottom = 0, right = 0, top = 0;

    bool isEmpty() const { return right <= left || top <= bottom; }
    int width() const { return right - left; }
    int height() const { return top - bottom; }
    PixelBox intersect(const PixelBox& other) const
    {
        return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
                std::min(top, other.top)};
    }
    /// The smallest box holding both.
    PixelBox unite(const PixelBox& other) const
    {
        return {std::min(left, other.left), std::min(bottom, other.bottom), std::max(right, other.right),
                std::max(top, other.top)};
    }
    bool contains(int x, int y) const { return x >= left && x < right && y >= bottom && y < top; }
};

/// Where drawing goes: a framebuffer, and how world points map to its pixels.
struct RenderTarget {
    /// 0 is the surface.
    unsigned framebuffer = 0;
    int width = 0;
    int height = 0;
    Transform worldToPixels;
    /// Keeps the top row of the picture first in memory, as pictures loaded from files are; else the bottom row.
    bool rowsFromTop = false;
};

/// A batch as it goes to the GPU, for tools that count a frame's fragments or draw it again elsewhere.
struct BatchView {
    const RenderTarget& target;
    /// The pixels that may change, y up: the target's whole area while nothing clips.
    Rect scissor;
    /// Whether a turned clip's outline also cuts it.
    bool stencilled = false;
    Blend blend;
    /// A node's own program rather than the standard one.
    bool ownProgram = false;
    std::span<const Quad> quads;
    /// One a quad.
    std::span<Texture* const> textures;
};

/// Gathers the quads of a frame into batches and hands them to the GPU.
class Renderer {
public:
    static Renderer* getInstance();

    /// Draws into `target` until the matching pop, with clips of its own; clears it first if a colour is given.
    void pushTarget(const RenderTarget& target, std::optional<Color> clear = std::nullopt);
    void popTarget();
    /// Begins a frame. What was drawn outside frames, such as into a render texture from a touch, is no part of it.
    void startFrame();
    /// Ends a frame: what was drawn since it began becomes the last frame's statistics.
    void finishFrame();

    void drawQuads(const Material& material, std::span<const Quad> quads);
    /// Fills `box`, given in the space of `toWorld`, with a frame; its sliced borders keep their size. A null frame
    /// fills it with the colour, which is not premultiplied.
    void drawFrame(const SpriteFrame* frame, const Rect& box, const Transform& toWorld, Color color, Blend blend = {},
                   ProgramState* program = nullptr);
    /// Runs `command` at this point of the draw order, with everything before it drawn.
    void drawCustom(const std::function<void()>& command);

    /// Whether any of this world rectangle could be seen, given the screen and the clips.
    bool isInView(const Rect& world) const;
    void pushClip(const Rect& world);
    /// Clips to a box under any transform; a turned box is cut along its edges.
    void pushClip(const Transform& toWorld, const Rect& box);
    void popClip();
    /// How many pixels of the target one design point covers.
    float getPixelsPerPoint() const;
    /// Where world points land on the target, in its pixels counted up from its bottom left.
    Transform getWorldToPixels() const;

    /// Of the last frame drawn.
    DrawStatistics getStatistics() const;
    /// The window's pixels that the last frame that drew the window changed, which must reach the screen: where the
    /// frame is kept in the window, the rectangles drawn again (none where nothing changed); else the whole window.
    std::span<const PixelBox> getRedrawnRectangles() const;
    /// Shows every batch to `watcher` before it is drawn, a clip's outline excepted; an empty one stops it. While
    /// one watches, the window's frame is drawn whole.
    void watchBatches(std::function<void(const BatchView&)> watcher);

    /// Keeps the window's frame from one frame to the next and draws again only the cells of the window whose quads
    /// changed: in the window itself where its system tells what the window holds as a frame begins, else in a
    /// target of its own where the context can copy that onto the window. On by default; off, the window is drawn
    /// whole and a kept target is left as it was.
    void setKeepsFrame(bool keeps);
    /// The kept frame is drawn whole the next time, as when what it holds is no longer known.
    void forgetKeptFrame();
    /// Where more than this share of the window changed, the frame is drawn whole straight into the window; a kept
    /// target of the renderer's own then goes stale.
    void setRedrawLimit(float share);

private:
    struct State;

    Renderer();
    ~Renderer();
    /// Ends the batch being gathered: holds it back, or draws it where nothing may be held back.
    void flush();
    /// Draws the batches held back, leaving out the quads that later opaque ones hide wholly.
    void drawHeld();
    void drawBatch(std::span<GpuVertex> batch, const PixelBox& scissor);
    /// Makes the program current with the batch's projection, samplers and a node's uniforms.
    void useProgram(Program& program);
    void applyTarget();
    void applyClip();
    /// Adds a turned clip's outline to the stencil, or takes it away.
    void writeOutline(const Quad& outline, bool adding);
    /// Whether the window's frame is being recorded, to be drawn once the cells that changed are known.
    bool isRecording() const;
    /// Draws what was recorded of the window's frame whole, straight into the window, and the rest of the frame so:
    /// for what cannot be told apart from one frame to the next, such as a command that draws.
    void stopRecording();
    /// Ends the window's frame: draws the recorded frame where it changed, into the window or into the kept target
    /// and copies that.
    void finishRecording();
    /// Draws the recorded frame into `framebuffer`: inside the changed rectangles only, or whole.
    void playRecorded(unsigned framebuffer, bool inPart);

    std::unique_ptr<State> state;
};

} // namespace engine
