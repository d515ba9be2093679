// A processor destroyed on a host's thread holds the message thread, so no timer runs while its
// members come down; and it never hangs a host whose message thread does not answer.
#include "engine/MessageThreadGuard.h"
#include "tests/support/ProcessorFixture.h"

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

// What a plug-in host does: processors made and destroyed on a thread of the host's while the
// message thread runs their timers (the parameter tree's flush among them, kept busy here by
// moving every parameter). Without the guard a flush can walk a tree being freed; the address
// and thread sanitizer builds see that even when it does not crash.
TEST(MessageThreadGuard, ProcessorsComeDownOnAHostThreadWhileTheirTimersRun)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    std::atomic<bool> finished { false };
    std::thread host([&] {
        for (int round = 0; round < 6; ++round)
        {
            auto processor = makeProcessor(false);
            for (auto* parameter : processor->getParameters())
                parameter->setValueNotifyingHost(0.25f + 0.1f * static_cast<float>(round));
            std::this_thread::sleep_for(std::chrono::milliseconds(15 + 7 * round));
            processor.reset();
        }
        finished = true;
    });
    while (!finished.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    host.join();
    SUCCEED();
}

} // namespace
} // namespace kestrum::test
