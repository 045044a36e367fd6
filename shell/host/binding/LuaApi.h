#pragma once
// The shell's classes as the scripts see them. One file per exposed class or class group, each with its
// Bind function; BindLuaApi registers all of them on a fresh environment before "LuaStart" runs.
namespace engine {
class LuaEnv;
}

namespace vorn {

void BindLuaApi(engine::LuaEnv& env);

void BindLog(engine::LuaEnv& env);         // Log
void BindCommonVar(engine::LuaEnv& env);   // CommonVar
void BindGameDefine(engine::LuaEnv& env);  // GameDefine
void BindZephSDK(engine::LuaEnv& env);     // ZephSDK.ZephSDK, ZephSDK.ZephParam
void BindMyPos(engine::LuaEnv& env);       // MyPos
void BindCommonUtil(engine::LuaEnv& env);  // CommonUtil
void BindEngineAssets(engine::LuaEnv& env);  // Object, TextAsset, Texture2D and the other asset kinds
void BindEngineWeb(engine::LuaEnv& env);     // WWWForm
void BindNet(engine::LuaEnv& env);           // ProtoLayer, SocketLayer
void BindLuaCallCSharpUtil(engine::LuaEnv& env);  // LuaCallCSharpUtil
void BindAnimation(engine::LuaEnv& env);  // graph handles, Animator, AvatarMask, the playable proxies and clip components
void BindMotionText(engine::LuaEnv& env);  // Color, MotionText, MotionTextChat, UISpriteAnimation
void BindTextDecorations(engine::LuaEnv& env);  // TextGradient, TextSpacing, TextUnderline, TextVertical
void BindHotUpdate(engine::LuaEnv& env);  // HotUpdateInfo; LuaCallCSharpUtil's background download and key loads
void BindFmodUtil(engine::LuaEnv& env);  // FmodUtil, CheckFrame

}  // namespace vorn
