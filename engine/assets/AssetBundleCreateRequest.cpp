#include "engine/assets/AssetBundleCreateRequest.h"


namespace engine {

bool AssetBundleCreateRequest::isDone() const {
    if (done_) return true;
    if (!BundleIoPool::Get().Available(*job_)) return false;
    Finish();
    return true;
}

void AssetBundleCreateRequest::Wait() const {
    if (done_) return;
    BundleIoPool::Get().Wait(*job_);
    Finish();
}

void AssetBundleCreateRequest::Finish() const {
    done_ = true;
    AssetBundle::Opened opened = std::move(job_->result);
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
