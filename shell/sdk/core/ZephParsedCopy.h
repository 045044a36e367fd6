#pragma once
// What reading an entity's JSON text back gives, made without the text. A call that stays in the process
// hands its parameters and its answer's data on this way, so they read exactly as if they had crossed as
// text (numbers and booleans of the open members become their text, records become plain parameters)
// without being written and parsed on every call.
#include <memory>

namespace ZephSDK {

class ZephEntity;
class ZephParam;
struct ZephList;

class ZephParsedCopy {
public:
    // Fills the fresh `out` as `ZephParam(entity.toJson())` would be filled; false (with `out` unspecified)
    // when the entity holds something whose trip through text is more than a copy: declared properties,
    // decimals, bytes that are not UTF-8, a text and an object member of one key, lists of mixed kinds,
    // deep nesting.
    static bool TryMake(const ZephEntity& entity, ZephParam& out);
    // TryMake, else through the text.
    static ZephParam Make(const ZephEntity& entity);

private:
    static bool CopyMembers(const ZephEntity& src, ZephEntity& dst, int depth);
    static std::shared_ptr<ZephEntity> RecordCopy(const ZephEntity& src, int depth);
    static bool CopyList(const ZephList& src, std::shared_ptr<ZephList>& out, int depth);
};

}  // namespace ZephSDK
