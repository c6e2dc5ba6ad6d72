#pragma once

#include <deque>
#include <memory>
#include <unordered_map>

/// What a state machine passes to its handlers: an event id with a few payload fields.
class EventObject {
public:
    /// The id of the event that entering an initial state passes.
    static constexpr int initialEvent = -1;

    virtual ~EventObject() = default;

    int id = 0;
    float position[3] = {0, 0, 0};
    bool flag = false;
    void* pointer = nullptr;
    int value = 0;
    void* pointer2 = nullptr;
};

/// What a transition does to the stack of states.
enum StackOperation { PUSH = 0, POP = 1, REPLACE = 2, EVENT = 3, CLEAR_PUSH = 4, CLEAR = 5 };

/// Gives its owner a stack of states, each with per-frame, enter and leave handlers and a table of transitions by
/// event. The owner derives from it, so that the handlers are the owner's own members. `NoState` is the id that means
/// no state at all.
template <class Owner, int NoState>
class StackStateMachine {
public:
    using UpdateHandler = void (Owner::*)(float);
    using EventHandler = void (Owner::*)(EventObject*);

    struct STATE;

    struct TRANSITION {
        /// Null for pop, event-only and clear.
        STATE* target = nullptr;
        StackOperation operation = EVENT;
        EventHandler handler = nullptr;
    };

    struct STATE {
        int id = 0;
        UpdateHandler update = nullptr;
        EventHandler enter = nullptr;
        EventHandler leave = nullptr;
        std::unordered_map<int, TRANSITION> transitions;

        /// The first transition of an event stays.
        void AddTransition(int eventId, STATE* target, StackOperation operation, EventHandler handler)
        {
            transitions.try_emplace(eventId, TRANSITION{target, operation, handler});
        }

        void OnEnter(Owner* owner, EventObject* event)
        {
            if (enter)
                (owner->*enter)(event);
        }
    };

    StackStateMachine()
    {
        constexpr std::size_t initialBuckets = 10;
        states.max_load_factor(1.0f);
        states.reserve(initialBuckets);
    }
    StackStateMachine(const StackStateMachine&) = delete;
    StackStateMachine& operator=(const StackStateMachine&) = delete;
    virtual ~StackStateMachine() { ReleaseFSM(); }

    /// A reporting hook that nothing calls.
    virtual void StackFSMError(const char*, ...) {}

    /// Ignored for the no-state id, without a per-frame handler, or for an id already registered.
    void AddState(int id, UpdateHandler update, EventHandler enter, EventHandler leave)
    {
        if (id == NoState || !update || states.contains(id))
            return;
        states.emplace(id, std::make_unique<STATE>(STATE{id, update, enter, leave, {}}));
    }

    STATE* GetState(int id) const
    {
        const auto found = states.find(id);
        return found == states.end() ? nullptr : found->second.get();
    }

    void AddPushTransition(int from, int event, int to, EventHandler handler)
    {
        addTransition(from, event, to, PUSH, handler);
    }
    void AddPopTransition(int from, int event, EventHandler handler) { addTransition(from, event, POP, handler); }
    void AddReplaceTransition(int from, int event, int to, EventHandler handler)
    {
        addTransition(from, event, to, REPLACE, handler);
    }
    void AddEventTransition(int from, int event, EventHandler handler) { addTransition(from, event, EVENT, handler); }
    void AddClearPushTransition(int from, int event, int to, EventHandler handler)
    {
        addTransition(from, event, to, CLEAR_PUSH, handler);
    }

    /// Leaves the stack holding only that state, entered with an event of id -1. An unknown id empties the machine.
    void SetInitialState(int id)
    {
        if (id == NoState)
            return;
        clearStack();
        STATE* state = GetState(id);
        if (!state) {
            ReleaseFSM();
            return;
        }
        pushState(state);
        EventObject initial;
        initial.id = EventObject::initialEvent;
        state->OnEnter(owner(), &initial);
    }

    /// True when the top state handled the event. On an empty stack the machine restarts in state 0 instead.
    bool DispatchEvent(EventObject* event)
    {
        if (stack.empty()) {
            SetInitialState(0);
            return false;
        }
        STATE* top = stack.back();
        lastTopId = top->id;
        const auto found = top->transitions.find(event->id);
        if (found == top->transitions.end())
            return false;
        const TRANSITION transition = found->second;
        if (transition.operation == EVENT) {
            if (transition.handler)
                (owner()->*transition.handler)(event);
            return true;
        }
        // An event named after the top state asks for that state again; it is not left.
        if (event->id != top->id && top->leave)
            (owner()->*top->leave)(event);
        if (transition.handler)
            (owner()->*transition.handler)(event);
        switch (transition.operation) {
        case PUSH:
            pushState(transition.target);
            transition.target->OnEnter(owner(), event);
            // More entries than states means a runaway chain of pushes.
            if (stack.size() > states.size()) {
                clearStack();
                SetInitialState(0);
            }
            break;
        case POP:
            popState();
            if (stack.empty())
                SetInitialState(0);
            else
                stack.back()->OnEnter(owner(), event);
            break;
        case REPLACE:
            popState();
            pushState(transition.target);
            transition.target->OnEnter(owner(), event);
            break;
        case CLEAR_PUSH:
            clearStack();
            pushState(transition.target);
            transition.target->OnEnter(owner(), event);
            break;
        case CLEAR: clearStack(); break;
        default: break;
        }
        return true;
    }

    /// Fills the reused event and dispatches it.
    bool DispatchEvent(int id, const float (&position)[3], int value, void* pointer, bool flag, void* pointer2)
    {
        event.id = id;
        for (int axis = 0; axis < 3; ++axis)
            event.position[axis] = position[axis];
        event.value = value;
        event.pointer = pointer;
        event.flag = flag;
        event.pointer2 = pointer2;
        return DispatchEvent(&event);
    }

    /// Deletes every state and empties the stack.
    void ReleaseFSM()
    {
        clearStack();
        states.clear();
    }

    /// Runs the top state's per-frame handler; nothing with an empty stack.
    void UpdateFSM(float dt)
    {
        if (topUpdate)
            (owner()->*topUpdate)(dt);
    }

    /// The top state's id, or the no-state id.
    int GetCurrentStateId() const { return topId; }
    /// The state on top when the latest dispatch began.
    int GetLastTopId() const { return lastTopId; }
    std::size_t GetStackSize() const { return stack.size(); }
    std::size_t GetStateCount() const { return states.size(); }

private:
    Owner* owner() { return static_cast<Owner*>(this); }

    void addTransition(int from, int event, int to, StackOperation operation, EventHandler handler)
    {
        STATE* source = GetState(from);
        STATE* target = GetState(to);
        if (source && target)
            source->AddTransition(event, target, operation, handler);
    }
    void addTransition(int from, int event, StackOperation operation, EventHandler handler)
    {
        if (STATE* source = GetState(from))
            source->AddTransition(event, nullptr, operation, handler);
    }

    // The top's id and per-frame handler are kept beside the stack: a crowd's machines are run every frame, and
    // reading them here spares each a walk to the stack's block and the state.
    void pushState(STATE* state)
    {
        stack.push_back(state);
        settleTop();
    }
    void popState()
    {
        stack.pop_back();
        settleTop();
    }
    void clearStack()
    {
        stack.clear();
        settleTop();
    }
    void settleTop()
    {
        topId = stack.empty() ? NoState : stack.back()->id;
        topUpdate = stack.empty() ? nullptr : stack.back()->update;
    }

    std::unordered_map<int, std::unique_ptr<STATE>> states;
    /// The top is the back; the states belong to the table.
    std::deque<STATE*> stack;
    int topId = NoState;
    UpdateHandler topUpdate = nullptr;
    EventObject event;
    int lastTopId = 0;
};
