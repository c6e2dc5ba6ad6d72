// Ten thousand turning sprites from one sheet, drawn as scene nodes and, in the same run, by SDL's own batched
// OpenGL ES 2 renderer. Both draw the same quads into windows of the same size, and each frame waits for the GPU.

#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <random>

using namespace engine;

namespace {

// Used by both benchmarks, through placements().
constexpr int spriteCount = 10000;
constexpr int frameWidth = 750;
constexpr int frameHeight = 1334;
/// The sheet holds a grid of pictures, each of this many pixels square.
constexpr int sheetSide = 256;
constexpr int pictureSide = 32;
// 256 / 32 gives 8 pictures in a row and 64 in the sheet. The sheet's side has to stay a multiple
// of the picture's, or the grid leaves a strip over.
constexpr int picturesPerRow = sheetSide / pictureSide;
constexpr float degreesPerFrame = 3;

// Where one sprite stands, used by both sides so that they draw the same thing. The point is the
// sprite's middle, with y counted up.
struct Placement {
    // Angles are in degrees; turn is added once a frame and is negative for half of the sprites.
    float x, y, angle, turn;
    // Index into the sheet, 0 to 63, row by row.
    int picture;
};

/// The sheet's pixels: each picture a different colour with a transparent corner, premultiplied.
std::vector<Color> sheetPixels()
{
    std::vector<Color> pixels(static_cast<std::size_t>(sheetSide) * sheetSide);
    for (int y = 0; y < sheetSide; ++y)
        for (int x = 0; x < sheetSide; ++x) {
            // The pixel at x 70, y 40 lies in column 2 of row 1, which is picture 1 * 8 + 2 = 10.
            const int picture = y / pictureSide * picturesPerRow + x / pictureSide;
            const bool corner = x % pictureSide < 6 && y % pictureSide < 6;
            // The highest picture, 63, gives 252 for red and 66 for green, so neither leaves the
            // range of a byte.
            const Color colour{static_cast<std::uint8_t>(picture * 4), static_cast<std::uint8_t>(255 - picture * 3),
                               static_cast<std::uint8_t>(x), corner ? std::uint8_t{0} : std::uint8_t{255}};
            pixels[static_cast<std::size_t>(y) * sheetSide + x] = colour.premultiplied();
        }
    return pixels;
}

std::vector<Placement> placements()
{
    // The fixed seed makes each call return the same list, so runs of one build can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(0, frameWidth);
    std::uniform_real_distribution<float> up(0, frameHeight);
    std::uniform_real_distribution<float> angle(0, 360);
    // Both ends are included, hence the minus one.
    std::uniform_int_distribution<int> picture(0, picturesPerRow * picturesPerRow - 1);
    std::vector<Placement> all;
    all.reserve(spriteCount);
    // Values in a braced list are evaluated from left to right, so the order of the random draws
    // is fixed; a call with plain arguments would not promise that.
    for (int i = 0; i < spriteCount; ++i)
        all.push_back(
            {across(random), up(random), angle(random), i % 2 ? degreesPerFrame : -degreesPerFrame, picture(random)});
    return all;
}

// Returns a hidden window or ends the program, so callers need not check for null.
SDL_Window* makeWindow()
{
    SDL_Window* window =
        SDL_CreateWindow("bench", 0, 0, frameWidth, frameHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        std::exit(1);
    }
    return window;
}

/// The scene: a sheet's frames on ten thousand sprites, turned by one scheduled update.
class SceneSide {
public:
    SceneSide(const std::vector<Placement>& where)
    {
        window = makeWindow();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        context = SDL_GL_CreateContext(window);
        // The context has to be current before the engine takes it over and the texture below is
        // made.
        SDL_GL_MakeCurrent(window, context);
        surface::useCurrentContext();

        Director& director = *Director::getInstance();
        // Frame and design size are equal, so a design unit is one pixel and both sides cover the
        // same area.
        director.setFrameSize({frameWidth, frameHeight});
        director.setDesignSize({frameWidth, frameHeight}, ResolutionPolicy::ShowAll);
        sheet = make<Texture>(sheetSide, sheetSide);
        sheet->setPixels(0, 0, sheetSide, sheetSide, sheetPixels());
        // Follows the numbering of sheetPixels: picture 10 starts at x 64, y 32.
        for (int i = 0; i < picturesPerRow * picturesPerRow; ++i) {
            auto frame = make<SpriteFrame>();
            frame->texture = sheet;
            frame->rect = {{i % picturesPerRow * pictureSide, i / picturesPerRow * pictureSide},
                           {pictureSide, pictureSide}};
            frames.push_back(frame);
        }
        scene = make<Scene>();
        for (const Placement& p : where) {
            auto sprite = make<Sprite>(frames[static_cast<std::size_t>(p.picture)].get());
            sprite->setPosition(p.x, p.y);
            sprite->setRotation(p.angle);
            scene->addChild(sprite);
            // A plain pointer; the scene keeps the sprite alive after the local reference is gone.
            sprites.push_back({sprite, p.turn});
        }
        // The lambda holds this, so the object must not be moved or copied and has to outlive the
        // scene's updates.
        scene->schedule("turn", [this](float) {
            for (const auto& [sprite, turn] : sprites)
                sprite->setRotation(sprite->getRotation() + turn);
        });
        director.replaceScene(scene);
        // Runs the director once with no time passing, before any frame is drawn.
        director.step(0);
    }

    void frame()
    {
        // Each side has its own context on the same thread, and the other side's frame left its
        // own one current.
        SDL_GL_MakeCurrent(window, context);
        Director::getInstance()->step(1.0f / 60);
        Director::getInstance()->draw();
        // Waits until the GPU is done, so the time covers the drawing and not just the handing
        // over of commands.
        glFinish();
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Ref<Texture> sheet;
    std::vector<Ref<SpriteFrame>> frames;
    Ref<Scene> scene;
    std::vector<std::pair<Sprite*, float>> sprites;
};

/// SDL's renderer, with batching on, copying the same pictures with the same turns.
class SdlSide {
public:
    // Takes its own copy of the list, because frame() advances the angles in it.
    SdlSide(std::vector<Placement> where) : placed(std::move(where))
    {
        window = makeWindow();
        // Both hints have to be set before SDL_CreateRenderer, which reads them.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) {
            std::fprintf(stderr, "no SDL renderer: %s\n", SDL_GetError());
            std::exit(1);
        }
        // On a little-endian machine this format lies in memory as red, green, blue, alpha.
        sheet = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, sheetSide, sheetSide);
        const std::vector<Color> pixels = sheetPixels();
        // The last argument is the length of a row in bytes: 256 * 4 = 1024.
        SDL_UpdateTexture(sheet, nullptr, pixels.data(), sheetSide * 4);
        // The pixels are premultiplied, as the engine's are.
        SDL_SetTextureBlendMode(
            sheet, SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    }

    void frame()
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // By reference, so that the turned angle is kept for the next frame.
        for (Placement& p : placed) {
            p.angle += p.turn;
            const SDL_Rect source{p.picture % picturesPerRow * pictureSide, p.picture / picturesPerRow * pictureSide,
                                  pictureSide, pictureSide};
            // SDL counts y down; the scene counts it up. The quads are the same.
            const SDL_FRect target{p.x - pictureSide / 2.0f, frameHeight - p.y - pictureSide / 2.0f, pictureSide,
                                   pictureSide};
            // The null centre turns the picture about the middle of its target, which is the
            // placement's point.
            SDL_RenderCopyExF(renderer, sheet, &source, &target, p.angle, nullptr, SDL_FLIP_NONE);
        }
        // With batching on, the copies are only queued until here; glFinish alone would not send
        // them.
        SDL_RenderFlush(renderer);
        glFinish();
    }

    std::vector<Placement> placed;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* sheet = nullptr;
};

// Has to run before the first window is made. The static makes the setup happen once, and later
// calls reuse its result.
void setUpVideo()
{
    static const bool ready = [] {
        // A driver named in the environment wins; otherwise the offscreen one is used, which needs
        // no display.
        if (!std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    if (!ready) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        std::exit(1);
    }
}

/// One frame of each side per iteration; the counters give each side's time and their ratio.
void SceneAgainstSdlRenderer(benchmark::State& state)
{
    setUpVideo();
    const std::vector<Placement> where = placements();
    SceneSide scene(where);
    SdlSide sdl(where);
    // Warm both up: textures uploaded, programs built.
    for (int i = 0; i < 3; ++i) {
        scene.frame();
        sdl.frame();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration sceneTime{};
    Clock::duration sdlTime{};
    for (auto _ : state) {
        // Three readings split an iteration: start to middle is the scene, middle to the end is
        // SDL.
        const auto start = Clock::now();
        scene.frame();
        const auto middle = Clock::now();
        sdl.frame();
        sceneTime += middle - start;
        sdlTime += Clock::now() - middle;
    }
    // Mean per iteration: 1200 ms over 400 iterations gives 3.
    const auto milliseconds = [&](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    };
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl.renderer, &info);
    // Names the driver that SDL really chose, since the hint is only a wish.
    state.SetLabel(std::string("against SDL's ") + info.name);
    state.counters["scene_ms"] = milliseconds(sceneTime);
    state.counters["sdl_ms"] = milliseconds(sdlTime);
    // Below 1 the scene is the faster side.
    state.counters["ratio"] = milliseconds(sceneTime) / milliseconds(sdlTime);
    // Read once after the loop, so these two figures are not means like the times above.
    state.counters["draw_calls"] = Renderer::getInstance()->getStatistics().drawCalls;
    state.counters["quads"] = Renderer::getInstance()->getStatistics().quads;
}

BENCHMARK(SceneAgainstSdlRenderer)->Unit(benchmark::kMillisecond)->MinTime(3);

/// The same ten thousand nodes, each turned by an action of its own: one frame without drawing.
void TenThousandTurningActions(benchmark::State& state)
{
    // The director is shared by the whole process, so it is reset here and again at the end.
    Director& director = *Director::getInstance();
    director.reset();
    auto scene = make<Scene>();
    for (const Placement& p : placements()) {
        auto node = make<Node>();
        node->setPosition(p.x, p.y);
        // The action is given degrees per second: 3 * 60 = 180 in one second is 3 in a step of a
        // sixtieth, the pace of SceneSide.
        node->runAction(act::forever(act::rotateBy(1, p.turn * 60)));
        scene->addChild(node);
    }
    director.replaceScene(scene);
    director.step(0);
    for (auto _ : state)
        director.step(1.0f / 60);
    // Actions that never ran would give a fine but meaningless time, so an unturned first node
    // marks the run as failed.
    if (scene->getChildren().front()->getRotation() == 0)
        state.SkipWithError("the actions did not run");
    director.reset();
}

BENCHMARK(TenThousandTurningActions)->Unit(benchmark::kMillisecond);

} // namespace
