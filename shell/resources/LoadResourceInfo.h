#pragma once
// How one requested path resolves: which bundle, where it loads from, and what the server copy must match.
#include <string>

namespace vorn {

struct LoadResourceInfo {
    std::string vornDepedencePath;  // bundle file name, the key of every bundle table
    std::string checkPath;          // name asked of the manifest (the bundle name)
    std::string loadPath;           // server-relative name, full local path, or empty when unlisted
    std::string orialPath;          // the path as the caller gave it
    std::string name;               // asset inside the bundle (type 0)
    int type = 0;                   // 0: the named main asset; 1: the bundle itself
    std::string needCRC;            // CRC text the server copy must have; empty unless from the server
    bool isLocal = false;           // read from the package
    bool isCache = false;
    int noHave = 0;                 // 1 when no file list has the bundle
};

// Counters of the in-game background download.
struct HotUpdateInfo {
    int AllCount = 0;
    int CurrCount = 0;
    int AllSize = 0;
    int CurrSize = 0;
};

}  // namespace vorn
