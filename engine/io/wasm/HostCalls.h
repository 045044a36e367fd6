#pragma once
// The JavaScript host's calls as the WebAssembly build's backends see them (hosts/web/library_vorn_host.js).
// What the host answers waits there until a drain call hands it over, on the main thread, through the
// vorn_* callbacks the backends export.
#include <cstdint>

extern "C" {
void vorn_host_configure(const char* json);
// The data directory and the package file (absolute; "" for none) as the host's files.
void vorn_host_mount_files(const char* dataDir, const char* packageFile);
// The descriptor is flushed, then closed, by the host in the background: on its own, or (fileSystem) with
// the other small files by one flush of their file system. 0, or -1 with errno set.
int vorn_host_flush_later(int fd, int fileSystem);
// Waits for every flush handed over: 0, or the errno of the first failure (its file's path in `path`).
int vorn_host_flush_wait(char* path, int capacity);

int vorn_host_http_start(const char* url, const char* method, const char* headersJson, const std::uint8_t* body,
                         int bodyLength, int timeoutMs, int stallMs);
void vorn_host_http_abort(int id);
int vorn_host_http_active();
int vorn_host_http_drain();

// Options: {"caFile", "connectTo": [...], "maxMessageSize", "handshakeTimeout" (ms), "idleTimeout" (ms)}.
int vorn_host_ws_open(const char* url, const char* optionsJson);
int vorn_host_ws_send(int id, const std::uint8_t* data, int length, int binary);
void vorn_host_ws_close(int id, int code, const char* reason);
int vorn_host_ws_drain();

void vorn_host_wx_call(int id, const char* api, const char* argsJson);
// A JSON text {"ok": bool, "value": ..., "errMsg": ...} the caller frees.
char* vorn_host_wx_sync(const char* api, const char* argsJson);
void vorn_host_wx_listen(int id, const char* api);
void vorn_host_wx_off(int id);
int vorn_host_wx_drain();
}
