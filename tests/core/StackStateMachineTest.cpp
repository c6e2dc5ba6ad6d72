/*
 * Drives a StackStateMachine through a small subclass that logs its handler calls as strings, so a
 * test can compare both which handlers ran and in what order. A test registers transitions, picks
 * an initial state, clears the log and then sends events. The number after "@" is the id of the
 * event that an enter handler received, and -1 there marks an entry the machine made by itself.
 * State ids and event ids are separate sets of numbers, although the tests use the same constants
 * for both.
 */
#include "core/plain/StackStateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int idle = 0;
constexpr int walk = 1;
constexpr int hit = 2;
constexpr int unknownEvent = 99;

/// Writes down every handler call.
class Fighter : public StackStateMachine<Fighter, -1> {
public:
    Fighter()
    {
        // The three states share their handlers, so the logged state id is what tells them apart.
        for (int id = 0; id < 3; ++id)
            AddState(id, &Fighter::tick, &Fighter::enter, &Fighter::leave);
    }

    void tick(float) { calls.push_back("tick" + std::to_string(GetCurrentStateId())); }
    void enter(EventObject* event)
    {
        calls.push_back("enter" + std::to_string(GetCurrentStateId()) + "@" + std::to_string(event->id));
    }
    void leave(EventObject*) { calls.push_back("leave" + std::to_string(GetCurrentStateId())); }
    void react(EventObject*) { calls.push_back("react"); }

    // Sends an event of which only the id matters here; the result tells whether the current state
    // had a transition for it.
    bool send(int id)
    {
        const float origin[3] = {0, 0, 0};
        return DispatchEvent(id, origin, 0, nullptr, true, nullptr);
    }

    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST(StackStateMachine, EmptyStackEntersStateZeroAndDropsTheEvent)
{
    Fighter fighter;
    fighter.AddPushTransition(idle, walk, walk, &Fighter::react);
    // The push registered for this event does not run: with nothing on the stack, the event only
    // brings the machine into state 0 and is lost.
    EXPECT_FALSE(fighter.send(walk));
    EXPECT_EQ(fighter.calls, Calls({"enter0@-1"}));
    EXPECT_EQ(fighter.GetCurrentStateId(), idle);

    fighter.calls.clear();
    EXPECT_FALSE(fighter.send(unknownEvent));
    EXPECT_TRUE(fighter.calls.empty());
}

TEST(StackStateMachine, OperationsRunTheirHandlersInOrder)
{
    Fighter fighter;
    fighter.AddPushTransition(idle, walk, walk, &Fighter::react);
    fighter.AddEventTransition(walk, unknownEvent, &Fighter::react);
    fighter.AddReplaceTransition(walk, hit, hit, nullptr);
    fighter.AddReplaceTransition(hit, hit, hit, nullptr);
    // Here idle is the event that triggers the pop, not a target; the state to return to is
    // whatever lies below on the stack.
    fighter.AddPopTransition(hit, idle, nullptr);
    fighter.SetInitialState(idle);
    fighter.calls.clear();

    EXPECT_TRUE(fighter.send(walk));
    // The old state leaves first, then the transition's own handler runs, then the new state
    // enters.
    EXPECT_EQ(fighter.calls, Calls({"leave0", "react", "enter1@1"}));
    EXPECT_EQ(fighter.GetStackSize(), 2u);

    fighter.calls.clear();
    EXPECT_TRUE(fighter.send(unknownEvent));
    EXPECT_EQ(fighter.calls, Calls({"react"}));

    fighter.calls.clear();
    EXPECT_TRUE(fighter.send(hit));
    // A replace swaps the top and keeps the depth at 2, which is why the later pop still finds
    // idle below.
    EXPECT_EQ(fighter.calls, Calls({"leave1", "enter2@2"}));

    // Asking a state for itself again skips its leave handler.
    fighter.calls.clear();
    EXPECT_TRUE(fighter.send(hit));
    EXPECT_EQ(fighter.calls, Calls({"enter2@2"}));
    EXPECT_EQ(fighter.GetLastTopId(), hit);

    // Popping re-enters the state below.
    fighter.calls.clear();
    EXPECT_TRUE(fighter.send(idle));
    EXPECT_EQ(fighter.calls, Calls({"leave2", "enter0@0"}));
    EXPECT_EQ(fighter.GetStackSize(), 1u);

    fighter.calls.clear();
    fighter.UpdateFSM(0.016f);
    EXPECT_EQ(fighter.calls, Calls({"tick0"}));
}

TEST(StackStateMachine, PopOfTheLastStateAndClearRestartInStateZero)
{
    Fighter fighter;
    fighter.AddPopTransition(walk, idle, nullptr);
    fighter.GetState(walk)->AddTransition(hit, nullptr, CLEAR, nullptr);
    fighter.SetInitialState(walk);
    fighter.calls.clear();
    EXPECT_TRUE(fighter.send(idle));
    // The pop empties the stack, so the machine enters state 0 at once, with event id -1 instead
    // of the popping event's.
    EXPECT_EQ(fighter.calls, Calls({"leave1", "enter0@-1"}));

    fighter.SetInitialState(walk);
    EXPECT_TRUE(fighter.send(hit));
    // Unlike the last pop, a clear leaves the stack empty: updates do nothing until the next
    // event, which is used up on entering state 0.
    EXPECT_EQ(fighter.GetStackSize(), 0u);
    EXPECT_EQ(fighter.GetCurrentStateId(), -1);
    fighter.calls.clear();
    fighter.UpdateFSM(0.016f);
    EXPECT_TRUE(fighter.calls.empty());
    EXPECT_FALSE(fighter.send(hit));
    EXPECT_EQ(fighter.calls, Calls({"enter0@-1"}));
}

TEST(StackStateMachine, RunawayPushesRestartAndUnknownStatesEmptyTheMachine)
{
    Fighter fighter;
    fighter.AddPushTransition(idle, walk, walk, nullptr);
    fighter.AddPushTransition(walk, walk, walk, nullptr);
    fighter.SetInitialState(idle);
    EXPECT_TRUE(fighter.send(walk));
    EXPECT_TRUE(fighter.send(walk));
    EXPECT_EQ(fighter.GetStackSize(), 3u);
    fighter.calls.clear();
    EXPECT_TRUE(fighter.send(walk));
    // The third walk would make the stack four deep. Its enter handler still runs, then the
    // machine starts over with state 0 alone.
    EXPECT_EQ(fighter.calls, Calls({"enter1@1", "enter0@-1"}));
    EXPECT_EQ(fighter.GetStackSize(), 1u);

    fighter.SetInitialState(-1);
    // An initial state of -1 is ignored and leaves the stack as it was.
    EXPECT_EQ(fighter.GetStackSize(), 1u);
    fighter.SetInitialState(42);
    // An id that was never registered drops the states as well as the stack, so a later event has
    // no state 0 to fall back on.
    EXPECT_EQ(fighter.GetStateCount(), 0u);
    EXPECT_FALSE(fighter.send(walk));
    EXPECT_EQ(fighter.GetStackSize(), 0u);
}

TEST(StackStateMachine, FirstRegistrationsStay)
{
    Fighter fighter;
    fighter.AddState(idle, &Fighter::tick, nullptr, nullptr);
    fighter.AddState(7, nullptr, &Fighter::enter, nullptr);
    // Neither call adds a state: id 0 is already taken, and 7 is turned down.
    EXPECT_EQ(fighter.GetStateCount(), 3u);
    fighter.AddEventTransition(idle, walk, &Fighter::react);
    fighter.AddPushTransition(idle, walk, walk, nullptr);
    fighter.AddPushTransition(idle, hit, 7, nullptr);
    fighter.SetInitialState(idle);
    fighter.calls.clear();
    EXPECT_TRUE(fighter.send(walk));
    // Two transitions answer this event from idle, and the first one registered wins: its handler
    // runs, with no leave or enter from the later push.
    EXPECT_EQ(fighter.calls, Calls({"react"}));
    EXPECT_FALSE(fighter.send(hit));
}

} // namespace
