#pragma once
// syncfs (flush the whole file system that holds a descriptor's file) where the C library has it. emscripten
// has none: its file systems belong to the JavaScript host, and a descriptor's fsync is the one flush the
// host is asked for there.
#include <unistd.h>

namespace engine::compat {

inline int SyncFileSystemOf(int fd) {
#if defined(__EMSCRIPTEN__)
    return ::fsync(fd);
#else
    return ::syncfs(fd);
#endif
}

}  // namespace engine::compat
