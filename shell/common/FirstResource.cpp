/*
 * Reads file lists into maps from name to crc, one map per source, while the sizes from all of
 * them share a single table. The Init methods hand their own map to _ReadFileList and then log its
 * entry count.
 */
#include "shell/common/FirstResource.h"

#include "engine/text/Format.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Log.h"
#include "shell/common/MsgType.h"
#include "shell/common/RecordEntry.h"
#include "shell/common/content/FileList.h"

namespace vorn {

void FirstResource::_ReadFileList(std::shared_ptr<FileDic>& dic, std::string_view text) {
    auto map = std::make_shared<FileDic>();
    const FileList::ParseResult parsed = FileList::Parse(text);
    for (const FileListEntry& e : parsed.entries) {
        (*map)[e.name] = e.crc;
        // A reread removes no sizes: the last list that gives one for a name wins, and an entry
        // without a size leaves the earlier value.
        if (e.sizeKB) _fileSizeDic[e.name] = *e.sizeKB;
    }
    if (parsed.unsafeNames > 0) {
        const std::string msg = engine::Format("filelist: {0} unsafe names refused", parsed.unsafeNames);
        Log::Error(msg);
        RecordEntry::FirstError(msg, MsgType::EnterGameLog);
    }
    // Replaces the map, so a raw pointer from AppFileDic() or its siblings must not be kept across
    // a reread.
    dic = std::move(map);
}

void FirstResource::InitAppFileList(std::string_view text) {
    _ReadFileList(_appFileDic, text);
    WriteLog(engine::Format("InitAppFileList count:{0}", _appFileDic->size()));
}

void FirstResource::InitSdFileList(std::string_view text) {
    _ReadFileList(_sdFileDic, text);
    WriteLog(engine::Format("InitSdFileList count:{0}", _sdFileDic->size()));
}

void FirstResource::InitServerFileList(std::string_view text) {
    _ReadFileList(_serverFileDic, text);
    WriteLog(engine::Format("InitServerFileList count:{0}", _serverFileDic->size()));
}

void FirstResource::InitBaseFileDic(std::string_view text) {
    _ReadFileList(_baseFileDic, text);
    WriteLog(engine::Format("InitBaseFileDic count:{0}", _baseFileDic->size()));
}

bool FirstResource::ContainSd(std::string_view path) {
    // Also false while no list has been read.
    return _sdFileDic && _sdFileDic->find(path) != _sdFileDic->end();
}

int FirstResource::GetFileSize(std::string_view key) {
    auto it = _fileSizeDic.find(key);
    // 0 stands for an unknown size as well as a listed 0.
    return it == _fileSizeDic.end() ? 0 : it->second;
}

void FirstResource::WriteLog(std::string_view msg) { FirstUtil::WriteLog("[resource]" + std::string(msg)); }

void FirstResource::ResetState() {
    // Assigns into the existing object because the static references, such as _sdFileDic, stay
    // bound to its members.
    state_ = FirstResourceState{};
}

}  // namespace vorn
