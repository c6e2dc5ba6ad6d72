#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// What the engine tells the game about the life of the process.
class Application {
public:
    virtual ~Application() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

/// Receives typed text while it has the keyboard.
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual void insertText(std::string_view text) = 0;
    /// What the input method is still composing.
    virtual void setComposition(std::string_view text) = 0;
    virtual void pressKey(Key key) = 0;
    virtual void loseKeyboard() = 0;
};

enum class ResolutionPolicy { ShowAll, FixedWidth };

/// Owns the running scene, steps it and routes input to it.
class Director {
public:
    /// Longer frames are cut to this many seconds.
    static constexpr float maxFrameTime = 0.1f;

    static Director* getInstance();

    /// Takes effect at the end of the frame: the old scene leaves and is released, then the new one enters.
    void replaceScene(Ref<Scene> scene);
    /// The same, with the old scene fading to black and the new one fading in; no input arrives meanwhile.
    void replaceSceneWithFade(Ref<Scene> scene, float seconds);
    Scene* getRunningScene() const;
    Scheduler& getScheduler();

    /// Halts actions and schedules; posted tasks and input go on.
    void pause();
    void resume();
    bool isPaused() const;
    void setFramesPerSecond(int frames);
    int getFramesPerSecond() const;

    /// The surface, in pixels.
    Size getFrameSize() const;
    /// Set by the host. After the design size is chosen, a new shape is letterboxed and the visible size stays.
    void setFrameSize(Size pixels);
    void setDesignSize(Size size, ResolutionPolicy policy);
    /// In design points.
    Size getVisibleSize() const;
    /// From window pixels, y down, to design points.
    Vec2 convertFromFrame(Vec2 pixel) const;

    /// Asks the host to end the application.
    void end();
    bool isEnding() const;
    void openAddress(const std::string& address);
    /// Replaces the system's opener; an empty one restores it.
    void setAddressOpener(std::function<void(const std::string&)> opener);

    /// One frame without drawing: posted tasks, actions, schedules, sounds, then a waiting scene replacement.
    void step(float dt);
    /// Draws the running scene to the surface.
    void draw();
    /// Draws the running scene at the frame size into a PNG file.
    bool savePicture(const std::filesystem::path& file);
    /// Removes the scene and every schedule, and restores the defaults, as at the start of the process.
    void reset();

    /// Locations are in design points; the host converts them with `convertFromFrame`. A touch that begins outside
    /// the visible area reaches nobody.
    void dispatchTouch(TouchPhase phase, Vec2 location);
    void dispatchWheel(Vec2 location, float steps);
    /// The back key goes to the scene; the others to whoever has the keyboard.
    void dispatchKey(Key key);
    void dispatchText(std::string_view text);
    void dispatchComposition(std::string_view text);
    /// The topmost node that took the touch under way, or null.
    Node* getTouchOwner() const;
    /// Hands the touch under way to `node` alone; those that had it are told that it was cancelled. A list takes
    /// the touch from its row this way once the finger drags.
    void takeTouch(Node* node);

    /// Gives the keyboard to `target`, or to nobody; whoever had it is told.
    void setTextInputTarget(TextInputTarget* target);
    TextInputTarget* getTextInputTarget() const;

    /// The transform from design points to the surface's pixels, y up.
    Transform getDesignToFrame() const;

private:
    struct State;

    Director();
    ~Director();
    void swapScenes();
    /// The scene and, between scenes, the fade over it.
    void drawScene(Renderer& renderer);
    void applyDesignSize();

    std::unique_ptr<State> state;
    Scheduler scheduler;
};

} // namespace engine
