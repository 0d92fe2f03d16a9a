#pragma once
// An unbounded first-in first-out queue with any number of sending ends and
// one receiving end. Sending never blocks. A send fails once the receiving end
// is gone; a receive tells an empty queue apart from one whose sending ends are
// all gone (and whose remaining items have been taken).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tallix {

template <class T>
struct Received {
    std::optional<T> value;     // the item, when one was taken
    bool disconnected = false;  // no item, and every sending end is gone
};

namespace detail {

template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> items;
    std::size_t senders = 0;
    bool receiver_alive = true;
    // Called after every successful send, outside the lock; lets a receiver
    // that sleeps elsewhere (a window's event loop) wake up at once.
    std::function<void()> on_send;
};

}  // namespace detail

template <class T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
        std::lock_guard lock(state_->mutex);
        ++state_->senders;
    }
    Sender(const Sender& other) : Sender(other.state_) {}
    Sender(Sender&& other) noexcept = default;
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { release(); }

    // Queues `value`. Returns false, and destroys the value, when the
    // receiving end is gone (or this sender is empty).
    bool send(T value) {
        if (!state_) return false;
        std::function<void()> notify;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return false;
            state_->items.push_back(std::move(value));
            notify = state_->on_send;
        }
        state_->ready.notify_one();
        if (notify) notify();
        return true;
    }

    explicit operator bool() const { return static_cast<bool>(state_); }

    // False once the receiving end is gone: a producer with nothing to send
    // can still notice that nobody listens any more.
    bool receiver_alive() const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        return state_->receiver_alive;
    }

private:
    void release() {
        if (!state_) return;
        bool last = false;
        {
            std::lock_guard lock(state_->mutex);
            last = --state_->senders == 0;
        }
        if (last) state_->ready.notify_all();
        state_.reset();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // Takes the oldest item, waiting as long as it takes for one to arrive
    // or for the last sending end to go.
    Received<T> recv() {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->items.empty() || state_->senders == 0; });
        return take(lock);
    }

    // Takes the oldest item, waiting at most `timeout` for one to arrive.
    template <class Rep, class Period>
    Received<T> recv_timeout(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait_for(lock, timeout,
                               [&] { return !state_->items.empty() || state_->senders == 0; });
        return take(lock);
    }

    // Takes the oldest item without waiting.
    Received<T> try_recv() {
        std::unique_lock lock(state_->mutex);
        return take(lock);
    }

    void set_on_send(std::function<void()> hook) {
        std::lock_guard lock(state_->mutex);
        state_->on_send = std::move(hook);
    }

    // A new sending end for this queue.
    Sender<T> make_sender() const { return Sender<T>(state_); }

private:
    Received<T> take(std::unique_lock<std::mutex>&) {
        Received<T> result;
        if (!state_->items.empty()) {
            result.value.emplace(std::move(state_->items.front()));
            state_->items.pop_front();
        } else {
            result.disconnected = state_->senders == 0;
        }
        return result;
    }

    void close() {
        if (!state_) return;
        std::deque<T> dropped;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            state_->on_send = nullptr;
            dropped.swap(state_->items);
        }
        // Items are destroyed outside the lock: dropping one may close a device.
        dropped.clear();
        state_.reset();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    Receiver<T> receiver(state);
    Sender<T> sender(std::move(state));
    return {std::move(sender), std::move(receiver)};
}

}  // namespace tallix
