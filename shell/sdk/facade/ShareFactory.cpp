/*
 * Creates share items in two steps: Make allocates the item and sets its type tag, then the public
 * method fills the fields for that type. Fields it does not set stay null, and arguments are
 * stored unchecked, so a null argument leaves its field null.
 */
#include "shell/sdk/facade/ShareFactory.h"

#include "shell/sdk/facade/ShareType.h"

namespace ZephSDK {
namespace {
std::shared_ptr<ShareItem> Make(std::string_view type) {
    auto item = std::make_shared<ShareItem>();
    // Copies the view into an owned string, since shareType must not depend on the caller's
    // buffer.
    item->shareType = std::string(type);
    return item;
}
}  // namespace

std::shared_ptr<ShareItem> ShareFactory::createText(const ZephText& text) {
    auto item = Make(ShareType::text);
    // Plain text has no field of its own; it goes into desc.
    item->desc = text;
    return item;
}

std::shared_ptr<ShareItem> ShareFactory::createLink(const ZephText& title, const ZephText& desc, const ZephText& link,
                                                    const ZephText& thumbPath) {
    auto item = Make(ShareType::link);
    item->title = title;
    item->desc = desc;
    item->link = link;
    item->thumbPath = thumbPath;
    return item;
}

std::shared_ptr<ShareItem> ShareFactory::createImage(const ZephText& imagePath) {
    auto item = Make(ShareType::image);
    item->imagePath = imagePath;
    return item;
}

std::shared_ptr<ShareItem> ShareFactory::createImageWithText(const ZephText& imagePath, const ZephText& text) {
    auto item = Make(ShareType::image_with_text);
    item->imagePath = imagePath;
    // The accompanying text also lands in desc, as in createText.
    item->desc = text;
    return item;
}

}  // namespace ZephSDK
