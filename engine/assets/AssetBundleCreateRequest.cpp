/*
 * Turns a finished pool job into a registered bundle on first query. isDone polls and Wait blocks,
 * and both reach Finish, which moves the job's result out; done_ keeps that from happening twice.
 * Reading assetBundle or error can itself complete the request.
 */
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
    auto registered = AssetBundle::Register(std::move(job_->result));
    if (registered) bundle_ = std::move(registered).value();
    else error_ = registered.error();
}

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() const {
    return isDone() ? bundle_ : nullptr;
}

const std::string& AssetBundleCreateRequest::error() const {
    isDone();
    return error_;
}

}  // namespace engine
