// "It worked, or here is why not": the result of every operation that a
// caller reports and then carries on from (reading a room, writing an input
// file, parsing a command line). The run's own failures stay exceptions,
// since a run ends at the first one.
#pragma once

#include <string>
#include <utility>
#include <variant>

// Why something did not work, in words for the person who asked for it.
struct TProblem {
    std::string Why;
};

template <class T>
class [[nodiscard]] TOutcome {
public:
    TOutcome(T value) : state_(std::move(value)) {}
    TOutcome(TProblem problem) : state_(std::move(problem)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }
    // Only when Ok().
    const T& Value() const& { return std::get<0>(state_); }
    T& Value() & { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    // Only when not Ok().
    const std::string& Why() const { return std::get<1>(state_).Why; }

private:
    std::variant<T, TProblem> state_;
};

// Nothing to hand back: it worked, or why not.
template <>
class [[nodiscard]] TOutcome<void> {
public:
    TOutcome() = default;
    TOutcome(TProblem problem) : why_(std::move(problem.Why)), failed_(true) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const std::string& Why() const { return why_; }

private:
    std::string why_;
    bool failed_ = false;
};

inline TProblem Problem(std::string why) { return TProblem{std::move(why)}; }
