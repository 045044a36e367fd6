#pragma once
// syncfs (flush the whole file system that holds a descriptor's file) where the C library has it. emscripten
// has none: its file systems belong to the JavaScript host, which is asked for that flush
// (hosts/web/library_vorn_fs.js).
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
extern "C" int vorn_host_syncfs(int fd);
#endif

namespace engine::compat {

inline int SyncFileSystemOf(int fd) {
#if defined(__EMSCRIPTEN__)
    return vorn_host_syncfs(fd);
#else
    return ::syncfs(fd);
#endif
}

}  // namespace engine::compat
