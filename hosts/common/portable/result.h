// How a host's call that can fail says so: a Result holds either what the
// call made or the reason it failed, in words a user reads after a name
// ("no such folder", "access denied").  Result<void> is a call that makes
// nothing: done, or why not.
//
//     hosts::Result<std::vector<Entry>> listed = hosts::listFolder(path);
//     if (!listed) complain(path + ": " + listed.reason());
//     for (const Entry& e : listed.value()) ...
//
// A call fails with `return hosts::Failure{"why"};`; it succeeds with its
// value, or for Result<void> with `return {};`.
#ifndef GLIM_HOSTS_RESULT_H
#define GLIM_HOSTS_RESULT_H

#include <string>
#include <utility>

namespace hosts {

// The reason a call failed.
struct Failure {
    std::string reason;
};

template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)), ok_(true) {}
    Result(Failure failure) : value_(), reason_(std::move(failure.reason)) {}

    explicit operator bool() const { return ok_; }
    // What the call made; a value-initialised T when it failed.
    T& value() { return value_; }
    const T& value() const { return value_; }
    // Why it failed; empty when it did not.
    const std::string& reason() const { return reason_; }

private:
    T value_;
    std::string reason_;
    bool ok_ = false;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Failure failure) : reason_(std::move(failure.reason)), ok_(false) {}

    explicit operator bool() const { return ok_; }
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
    bool ok_ = true;
};

}  // namespace hosts

#endif
