#pragma once
// The platform's answer envelope and its reading. An answer is taken only when it is a JSON object whose
// "request_id" is the one sent and whose "sign" is the platform's signature of its ret, msg, request_id
// and sessionid (buildSign's rule with the signing key): anything else is refused as if nothing came.
#include <optional>
#include <string>
#include <string_view>

#include "shell/minigame_sdk/GameSdkRecords.h"

namespace JX_GAME_SDK {

template <class Info, class Lists = GameSdkBaseResponseLists>
class GameSdkResponse : public ZephParam {
public:
    GameSdkResponse() = default;
    static const ZephSDK::ZephClass& Class() {
        static const ZephSDK::ZephClass c = ZephSDK::ZephClass::Define<GameSdkResponse, ZephParam>(
            "JX_GAME_SDK.GameSdkResponse`" + Info::Class().name(), ZephSDK::ZephFields<GameSdkResponse>());
        return c;
    }
    const ZephSDK::ZephClass& zephClass() const override { return Class(); }
    ZEPH_FIELDS_BEGIN(GameSdkResponse)
    ZEPH_FIELD(ret, Int) = 0;
    ZEPH_FIELD(msg, std::string);
    ZEPH_FIELD(info, std::shared_ptr<Info>);
    ZEPH_FIELD(lists, std::shared_ptr<Lists>);
    ZEPH_FIELD(sessionid, std::string);
    ZEPH_FIELD(request_id, std::string);
    ZEPH_FIELD(sign, std::string);
};

enum class GameSdkAnswer { Empty, Unreadable, Refused, Read };

class GameSdkResponseReader {
public:
    // True when `text` is a JSON object (an answer that can be read at all).
    static bool IsReadable(std::string_view text);
    // The signature the platform puts on an answer with these values.
    static std::string SignOf(int ret, std::string_view msg, std::string_view requestId, std::string_view sessionid);
    // Refusal reason of a read envelope ("" when it is genuine and answers `requestId`).
    static std::string Check(int ret, const std::string& msg, const std::string& requestId,
                             const std::string& sessionid, const std::string& sign, std::string_view expectedRequestId);

    template <class Info>
    static GameSdkAnswer Read(const std::string& text, std::string_view expectedRequestId,
                              GameSdkResponse<Info>& out) {
        if (text.empty()) return GameSdkAnswer::Empty;
        if (!IsReadable(text)) return GameSdkAnswer::Unreadable;
        try {
            out.fromJson(text);
        } catch (const std::exception& e) {
            // Members that differ only in case collide in the record's open maps.
            Refuse(e.what());
            return GameSdkAnswer::Unreadable;
        }
        const std::string why = Check(out.ret, out.msg, out.request_id, out.sessionid, out.sign, expectedRequestId);
        if (!why.empty()) {
            Refuse(why);
            return GameSdkAnswer::Refused;
        }
        return GameSdkAnswer::Read;
    }

private:
    static void Refuse(const std::string& why);
};

}  // namespace JX_GAME_SDK
