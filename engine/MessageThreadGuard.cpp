/*
 * Takes the framework's message-manager lock and keeps it until the guard is destroyed.
 * holdForDestruction returns true at once when no lock is needed. Otherwise it tries the lock on
 * the calling thread while a second thread aborts the attempt at the deadline. Only an attempt
 * that was entered is kept.
 */
#include "engine/MessageThreadGuard.h"

#include <atomic>
#include <thread>

namespace kestrum
{

MessageThreadGuard::~MessageThreadGuard()
{
    if (lock != nullptr)
        lock->exit();
}

bool MessageThreadGuard::holdForDestruction(int patienceMs)
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager())
        return true;

    auto attempt = std::make_unique<juce::MessageManager::Lock>();
    std::atomic<bool> settled { false };
    // The lock waits without a deadline; a watchdog calls the attempt off when time runs out.
    std::thread watchdog([&] {
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(patienceMs);
        while (!settled.load() && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!settled.load())
            attempt->abort();
    });
    const bool held = attempt->tryEnter();
    // Set before the join, so the watchdog stops at its next 2 ms poll instead of waiting out the
    // whole patience.
    settled.store(true);
    watchdog.join();

    if (held)
        lock = std::move(attempt);
    return held;
}

} // namespace kestrum
