// The WebAssembly build has no certificate store of its own: its host verifies TLS (wasm/HttpBackend.cpp).
