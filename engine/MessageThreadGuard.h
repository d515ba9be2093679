#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace kestrum
{

// Holds the message thread still while the processor comes down. Some hosts destroy a plug-in
// on a thread of their own while the framework's message thread goes on running the plug-in's
// timers (its parameter tree's flush among them); a timer caught half-way through a parameter
// tree being destroyed walks freed memory. Declared before everything a timer touches, the guard
// is destroyed after it, and from `holdForDestruction` until then no message (so no timer) runs.
//
// When the message thread does not answer within the patience given (no dispatch loop, or a
// host whose message thread waits on the destroying thread), the guard gives up rather than
// hang the host.
class MessageThreadGuard
{
public:
    MessageThreadGuard() = default;
    ~MessageThreadGuard();

    // Returns whether the message thread is now held (also true when the caller is the message
    // thread or holds it already, and when there is no message thread at all).
    bool holdForDestruction(int patienceMs = 2000);

private:
    std::unique_ptr<juce::MessageManager::Lock> lock;

    JUCE_DECLARE_NON_COPYABLE(MessageThreadGuard)
};

} // namespace kestrum
