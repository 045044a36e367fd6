#include "engine/assets/AssetBundleCreateRequest.h"

#include <chrono>

namespace engine {

bool AssetBundleCreateRequest::isDone() const {
    if (done_) return true;
    if (work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    Finish();
    return true;
}

void AssetBundleCreateRequest::Wait() const {
    if (done_) return;
    work_.wait();
    Finish();
}

void AssetBundleCreateRequest::Finish() const {
    done_ = true;
    AssetBundle::Opened opened = work_.get();
    if (!opened.error.empty()) {
        error_ = std::move(opened.error);
        return;
    }
    bundle_ = AssetBundle::Register(std::move(opened), &error_);
}

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() const {
    return isDone() ? bundle_ : nullptr;
}

const std::string& AssetBundleCreateRequest::error() const {
    isDone();
    return error_;
}

}  // namespace engine
