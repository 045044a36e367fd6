/*
 * Holds the checks on a server answer: it has to be a JSON object, carry the id of the request it
 * answers and have a matching sign. The expected sign is computed with the same buildSign that
 * signs requests.
 */
#include "shell/minigame_sdk/GameSdkResponse.h"

#include "shell/minigame_sdk/GameSdkCommon.h"
#include "shell/sdk/core/JSONTree.h"

namespace JX_GAME_SDK {

bool GameSdkResponseReader::IsReadable(std::string_view text) {
    ZephSDK::JSONTree tree = ZephSDK::JSONTree::Parse(text);
    // Valid JSON isn't enough: "[]" parses but isn't an object, so it counts as unreadable.
    return tree.ok() && tree.raw().is_object();
}

std::string GameSdkResponseReader::SignOf(int ret, std::string_view msg, std::string_view requestId,
                                          std::string_view sessionid) {
    GameSdkDictionary d;
    d.Put("ret", std::to_string(ret));
    d.Put("msg", std::string(msg));
    d.Put("request_id", std::string(requestId));
    d.Put("sessionid", std::string(sessionid));
    return GameSdkCommon::buildSign(d);
}

std::string GameSdkResponseReader::Check(int ret, const std::string& msg, const std::string& requestId,
                                         const std::string& sessionid, const std::string& sign,
                                         std::string_view expectedRequestId) {
    // The id is compared before the sign. An empty result means that the answer passed; other text
    // is the reason it didn't.
    if (requestId != expectedRequestId) return "answer for another request (request_id does not match)";
    if (sign.empty() || sign != SignOf(ret, msg, requestId, sessionid)) return "answer signature does not match";
    return {};
}

void GameSdkResponseReader::Refuse(const std::string& why) { GameSdkCommon::DebugError("refused: " + why); }

}  // namespace JX_GAME_SDK
