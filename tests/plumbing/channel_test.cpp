#include "plumbing/channel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace tallix {
namespace {

using namespace std::chrono_literals;

TEST(Channel, DeliversInOrderAndTellsEmptyFromDisconnected) {
    auto [sender, receiver] = make_channel<int>();
    EXPECT_TRUE(sender.send(1));
    EXPECT_TRUE(sender.send(2));
    EXPECT_EQ(receiver.try_recv().value, 1);
    EXPECT_EQ(receiver.recv_timeout(1ms).value, 2);

    Received<int> empty = receiver.try_recv();
    EXPECT_FALSE(empty.value);
    EXPECT_FALSE(empty.disconnected);
    EXPECT_FALSE(receiver.recv_timeout(5ms).disconnected);

    sender.send(3);
    { auto gone = std::move(sender); }
    // Items sent before the last sender left are still delivered.
    EXPECT_EQ(receiver.try_recv().value, 3);
    EXPECT_TRUE(receiver.try_recv().disconnected);
    EXPECT_TRUE(receiver.recv_timeout(1s).disconnected);
}

TEST(Channel, SendFailsAndDropsTheValueOnceTheReceiverIsGone) {
    auto [sender, receiver] = make_channel<std::shared_ptr<int>>();
    auto queued = std::make_shared<int>(1);
    auto rejected = std::make_shared<int>(2);
    ASSERT_TRUE(sender.send(queued));
    EXPECT_TRUE(sender.receiver_alive());

    { auto gone = std::move(receiver); }
    EXPECT_FALSE(sender.receiver_alive());
    EXPECT_FALSE(sender.send(rejected));
    // Both the queued item and the rejected one have been released.
    EXPECT_EQ(queued.use_count(), 1);
    EXPECT_EQ(rejected.use_count(), 1);
}

TEST(Channel, WaitingReceiverWakesOnSendAndOnLastSenderLeaving) {
    auto [sender, receiver] = make_channel<int>();
    std::thread producer([s = sender]() mutable {
        std::this_thread::sleep_for(20ms);
        s.send(7);
    });
    EXPECT_EQ(receiver.recv_timeout(10s).value, 7);
    producer.join();

    std::thread leaver([s = std::move(sender)]() mutable {
        std::this_thread::sleep_for(20ms);
        auto gone = std::move(s);
    });
    EXPECT_TRUE(receiver.recv_timeout(10s).disconnected);
    leaver.join();
}

TEST(Channel, KeepsEachProducersOrderAcrossThreads) {
    constexpr int PRODUCERS = 4;
    constexpr int PER_PRODUCER = 5000;
    auto [sender, receiver] = make_channel<std::pair<int, int>>();
    std::vector<std::thread> producers;
    for (int p = 0; p < PRODUCERS; ++p) {
        producers.emplace_back([p, s = sender]() mutable {
            for (int i = 0; i < PER_PRODUCER; ++i) s.send({p, i});
        });
    }
    { auto gone = std::move(sender); }

    std::vector<int> next(PRODUCERS, 0);
    int total = 0;
    for (;;) {
        Received<std::pair<int, int>> got = receiver.recv_timeout(10s);
        if (got.disconnected) break;
        ASSERT_TRUE(got.value) << "timed out";
        auto [p, i] = *got.value;
        ASSERT_EQ(i, next[p]) << "producer " << p << " out of order";
        ++next[p];
        ++total;
    }
    for (auto& t : producers) t.join();
    EXPECT_EQ(total, PRODUCERS * PER_PRODUCER);
}

TEST(Channel, SendHookRunsAfterEverySend) {
    auto [sender, receiver] = make_channel<int>();
    int calls = 0;
    receiver.set_on_send([&] { ++calls; });
    sender.send(1);
    sender.send(2);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace tallix
