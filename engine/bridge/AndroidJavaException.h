#pragma once
// A Java exception crossing the bridge, with the Java exception's class and message as its text.
#include <stdexcept>
#include <string>

namespace engine {

class AndroidJavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
