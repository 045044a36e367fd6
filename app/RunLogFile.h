#pragma once
// --log-file: every engine log line of the run, of every level, appended to a file with its level and the
// seconds since start-up, so that a run can be read (or checked by a script) after it ended.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/log/Debug.h"

namespace vorn::app {

class RunLogFile {
public:
    // Null (and the reason) when the file cannot be opened for appending.
    static std::unique_ptr<RunLogFile> Open(const std::string& path, std::string* error);
    ~RunLogFile();
    RunLogFile(const RunLogFile&) = delete;
    RunLogFile& operator=(const RunLogFile&) = delete;

private:
    explicit RunLogFile(std::FILE* file);

    std::FILE* file_;
    engine::LogSubscription subscription_;
};

}  // namespace vorn::app
