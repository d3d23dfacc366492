#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vellicot::test {

// The process in a time zone of the test's choosing while it lives.
class InTimeZone {
public:
    explicit InTimeZone(const char* zone)
    {
        const char* before = std::getenv("TZ");
        before_ = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~InTimeZone()
    {
        if (before_)
            ::setenv("TZ", before_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;

private:
    std::optional<std::string> before_;
};

}  // namespace vellicot::test
