/*
 * Declares one creation function per share type, so that the type tag and the filled fields agree.
 * Each call returns a new item in a shared pointer, which the caller may change further before
 * sharing.
 */
#pragma once
// Builds the share items of each share type.
#include <memory>
#include <string>

#include "shell/sdk/facade/ShareItem.h"

namespace ZephSDK {

struct ShareFactory {
    static std::shared_ptr<ShareItem> createText(const ZephText& text);
    static std::shared_ptr<ShareItem> createLink(const ZephText& title, const ZephText& desc, const ZephText& link,
                                                 const ZephText& thumbPath);
    static std::shared_ptr<ShareItem> createImage(const ZephText& imagePath);
    static std::shared_ptr<ShareItem> createImageWithText(const ZephText& imagePath, const ZephText& text);
};

}  // namespace ZephSDK
