#pragma once
// Step-wise routines: C++20 coroutines started on a Behaviour and resumed by the Player after Update; a
// routine waiting on an operation's completion token also goes on as soon as the operation ends (later in
// the same frame or between frames), so a chain of loads does not cost a frame per load. Inside a routine:
//   co_await engine::NextFrame{};                 // the next frame
//   co_await engine::WaitForSeconds(0.25f);       // game time (holds while paused)
//   co_await engine::WaitForSecondsRealtime(1);   // real time
//   co_await engine::WaitUntil([&]{ return ready; });
//   co_await request;                             // something with a completion token (a web request), or
//                                                 // a std::shared_ptr to anything with `bool isDone() const`
//   co_await OtherRoutine();                      // runs the child to its end first
// Awaiting something already finished continues at once. A waiting routine owns what it waits on (the
// token or the shared pointer), so the awaited object may be replaced or destroyed meanwhile.
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/compat/Coroutine.h"
#include "engine/routine/Completion.h"

namespace engine {

// What the innermost routine of a task waits for.
struct WaitCondition {
    enum class Kind { None, NextFrame, GameTime, RealTime, Predicate, Completion, Child };
    Kind kind = Kind::None;
    double until = 0;        // GameTime / RealTime: resume when the clock reaches this
    long long frame = 0;     // NextFrame: resume on a later frame than this
    std::function<bool()> predicate;
    CompletionToken token;   // Completion: resume once it reads as done
};

template <typename T>
concept Pollable = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};

// Operations that hand out a shared token of their end (see Completion.h).
template <typename T>
concept Completable = requires(const T& t) {
    { t.completion() } -> std::convertible_to<CompletionToken>;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<promise_type> continuation;
        // The innermost-routine slot of the task this routine runs in (null outside a scheduler), kept
        // current as child routines start and finish.
        Handle* taskLeaf = nullptr;
        WaitCondition wait;
        std::exception_ptr error;
        bool finished = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        template <typename A>
        decltype(auto) await_transform(A&& a);
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.promise().finished; }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine from another routine runs it as a child.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// --- awaitables ---

struct NextFrame {};

struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

namespace detail {

// Reads the clocks and frame number the waits are measured against (defined by the routine scheduler).
double GameTimeNow();
double RealTimeNow();
long long FrameNow();

// Small tolerance so that a wait of 0.25 s under a 1/60 s step resumes on frame 15, not 16.
inline constexpr double kTimeEpsilon = 1e-9;

struct ConditionAwaiter {
    WaitCondition condition;
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(condition); }
    void await_resume() const noexcept {}
};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T>
const auto& Deref(const T& t) {
    if constexpr (requires { *t; }) return *t;
    else return t;
}

}  // namespace detail

template <typename A>
decltype(auto) Routine::promise_type::await_transform(A&& a) {
    using D = std::remove_cvref_t<A>;
    using namespace detail;
    if constexpr (std::is_same_v<D, Routine>) {
        return std::forward<A>(a);
    } else if constexpr (std::is_same_v<D, NextFrame>) {
        WaitCondition c;
        c.kind = WaitCondition::Kind::NextFrame;
        c.frame = FrameNow();
        return ConditionAwaiter{std::move(c), false};
    } else if constexpr (std::is_same_v<D, WaitForSeconds>) {
        WaitCondition c;
        c.kind = WaitCondition::Kind::GameTime;
        c.until = GameTimeNow() + a.seconds;
        return ConditionAwaiter{std::move(c), false};
    } else if constexpr (std::is_same_v<D, WaitForSecondsRealtime>) {
        WaitCondition c;
        c.kind = WaitCondition::Kind::RealTime;
        c.until = RealTimeNow() + a.seconds;
        return ConditionAwaiter{std::move(c), false};
    } else if constexpr (std::is_same_v<D, WaitUntil>) {
        const bool ready = a.predicate();
        WaitCondition c;
        c.kind = WaitCondition::Kind::Predicate;
        c.predicate = a.predicate;
        return ConditionAwaiter{std::move(c), ready};
    } else if constexpr (std::is_same_v<D, WaitWhile>) {
        auto p = a.predicate;
        WaitCondition c;
        c.kind = WaitCondition::Kind::Predicate;
        c.predicate = [p] { return !p(); };
        return ConditionAwaiter{std::move(c), !a.predicate()};
    } else if constexpr (Completable<D> || requires { { (*a).completion() } -> std::convertible_to<CompletionToken>; }) {
        WaitCondition c;
        c.kind = WaitCondition::Kind::Completion;
        c.token = Deref(a).completion();
        const bool done = c.token->done();
        return ConditionAwaiter{std::move(c), done};
    } else if constexpr (IsSharedPtr<D>::value) {
        static_assert(Pollable<typename D::element_type>, "co_await of a shared_ptr needs isDone() on its target");
        // The copy keeps the target alive for as long as the routine waits on it.
        WaitCondition c;
        c.kind = WaitCondition::Kind::Predicate;
        const bool done = a->isDone();
        c.predicate = [target = D(a)] { return target->isDone(); };
        return ConditionAwaiter{std::move(c), done};
    } else {
        static_assert(sizeof(D) == 0,
                      "co_await in a Routine takes a wait, a routine, an operation with a completion token or a "
                      "std::shared_ptr to something with isDone() (never a raw pointer or reference it cannot own)");
    }
}

}  // namespace engine
