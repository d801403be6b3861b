#pragma once
// A multicast event. Callbacks run synchronously in subscription order; subscribing or unsubscribing during
// a raise changes the list for the next raise only (the raise keeps the list it started with).
#include <functional>
#include <memory>
#include <vector>

namespace ZORV {

template <class... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;
    using Token = int;

    Token Subscribe(Callback cb) {
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        next->push_back({++lastToken_, std::move(cb)});
        list_ = std::move(next);
        return lastToken_;
    }
    void Unsubscribe(Token t) {
        if (!list_) {
            return;
        }
        auto next = std::make_shared<List>();
        for (auto& e : *list_) {
            if (e.token != t) {
                next->push_back(e);
            }
        }
        // An event with no subscribers is empty, as before the first one came.
        list_ = next->empty() ? nullptr : std::move(next);
    }
    void Raise(Args... args) const {
        if (!list_) {
            return;
        }
        std::shared_ptr<const List> keep = list_;
        for (auto& e : *keep) {
            e.cb(args...);
        }
    }
    bool empty() const { return !list_; }
    size_t count() const { return list_ ? list_->size() : 0; }
    void Clear() { list_ = nullptr; }

private:
    struct Entry {
        Token token;
        Callback cb;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> list_;
    Token lastToken_ = 0;
};

// Unsubscribes on destruction or Reset(); a component keeps one per event it listens to, set in OnEnable
// and reset in OnDisable.
template <class... Args> class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    void Set(Event<Args...>& ev, typename Event<Args...>::Callback cb) {
        Reset();
        ev_ = &ev;
        token_ = ev.Subscribe(std::move(cb));
    }
    void Reset() {
        if (ev_) {
            ev_->Unsubscribe(token_);
            ev_ = nullptr;
        }
    }
    bool active() const { return ev_ != nullptr; }

private:
    Event<Args...>* ev_ = nullptr;
    typename Event<Args...>::Token token_ = 0;
};

} // namespace ZORV
