// The error log: each line goes to standard error and is kept for tests to read, its control
// bytes written as \xNN.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Log {
public:
    void error(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    bool quiet = false;  ///< keep lines without printing them (unit tests)

private:
    std::vector<std::string> lines_;
};

}  // namespace engine
