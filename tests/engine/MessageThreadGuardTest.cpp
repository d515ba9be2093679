// A processor destroyed on a host's thread holds the message thread, so no timer runs while its
// members come down; and it never hangs a host whose message thread does not answer.
#include "engine/MessageThreadGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kestrum::test
{
namespace
{

struct Ticker : juce::Timer
{
    std::atomic<int> ticks { 0 };
    void timerCallback() override { ++ticks; }
};

TEST(MessageThreadGuard, NoTimerRunsWhileTheGuardHoldsTheMessageThread)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    Ticker ticker;
    ticker.startTimer(1);

    std::atomic<bool> finished { false }, held { false };
    std::atomic<int> ticksWhileHeld { -1 }, ticksAtRelease { 0 };
    std::thread host([&] {
        {
            MessageThreadGuard guard;
            held = guard.holdForDestruction();
            const int before = ticker.ticks.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            ticksWhileHeld = ticker.ticks.load() - before;
            ticksAtRelease = ticker.ticks.load();
        }
        finished = true;
    });
    while (!finished.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    host.join();

    // Released, the message thread runs its timers again.
    for (int i = 0; i < 200 && ticker.ticks.load() == ticksAtRelease.load(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    ticker.stopTimer();

    EXPECT_TRUE(held.load());
    EXPECT_EQ(ticksWhileHeld.load(), 0);
    EXPECT_GT(ticker.ticks.load(), ticksAtRelease.load());
}

TEST(MessageThreadGuard, GivesUpWhenTheMessageThreadDoesNotAnswer)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    std::atomic<bool> held { true };
    // The message thread is busy joining the destroying thread: waiting for it would hang.
    std::thread host([&] {
        MessageThreadGuard guard;
        held = guard.holdForDestruction(100);
    });
    host.join();
    EXPECT_FALSE(held.load());

    // The abandoned request does not block the message thread later.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

TEST(MessageThreadGuard, OnTheMessageThreadThereIsNothingToWaitFor)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    MessageThreadGuard guard;
    EXPECT_TRUE(guard.holdForDestruction(100));
}

} // namespace
} // namespace kestrum::test
