/*
 * Appends engine log lines to a file through a log subscription that lives as long as the object.
 */
#include "app/RunLogFile.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Time.h"

namespace vorn::app {

std::unique_ptr<RunLogFile> RunLogFile::Open(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        if (error) *error = "cannot open the log file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so std::make_unique can't be used.
    return std::unique_ptr<RunLogFile>(new RunLogFile(file));
}

RunLogFile::RunLogFile(std::FILE* file) : file_(file) {
    // Lines are flushed one by one: a killed run keeps what it logged.
    subscription_ = engine::Debug::Subscribe([this](const std::string& text, const std::string& stack, engine::LogType type) {
        std::fprintf(file_, "%9.3f %-9s %s\n", engine::Time::realtimeSinceStartupAsDouble(), engine::LogTypeName(type),
                     text.c_str());
        // Stacks are written for exceptions only.
        if (!stack.empty() && type == engine::LogType::Exception) std::fprintf(file_, "  %s\n", stack.c_str());
        std::fflush(file_);
    });
}

RunLogFile::~RunLogFile() {
    // The subscription must end before the file closes; a line logged in between would be written
    // to a closed file.
    subscription_.Reset();
    std::fclose(file_);
}

}  // namespace vorn::app
