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
void BindEngineMath(engine::LuaEnv& env);    // Vector2, Vector3, Quaternion, Color, Rect, Time
void BindEngineScene(engine::LuaEnv& env);   // GameObject, Component, Behaviour, Transform, Camera, LayerMask
void BindEngineUI(engine::LuaEnv& env);      // RectTransform, Canvas, the graphics and controls, their events
void BindEnginePhysics(engine::LuaEnv& env);  // Ray, RaycastHit, Physics, BoxCollider
void BindNet(engine::LuaEnv& env);           // ProtoLayer, SocketLayer
void BindLuaCallCSharpUtil(engine::LuaEnv& env);  // LuaCallCSharpUtil
void BindAnimation(engine::LuaEnv& env);  // graph handles, Animator, AvatarMask, the playable proxies and clip components
void BindMotionText(engine::LuaEnv& env);  // MotionText, MotionTextChat, UISpriteAnimation
void BindTextDecorations(engine::LuaEnv& env);  // TextGradient, TextSpacing, TextUnderline, TextVertical
void BindHotUpdate(engine::LuaEnv& env);  // HotUpdateInfo; LuaCallCSharpUtil's background download and key loads
void BindShellUI(engine::LuaEnv& env);  // input handlers, AutoSizeGridLayoutGroup, UGUITools, AtlasUtil, TextureContainer

// Bindings of classes above the host (the boot's DefaultUI): registered once at start-up from their
// layer, run by BindLuaApi after the host's own.
void AddLuaApiBinding(void (*bind)(engine::LuaEnv& env));
void BindFmodUtil(engine::LuaEnv& env);  // FmodUtil, CheckFrame
void BindMiniGameHost(engine::LuaEnv& env);  // LuaCallCSharpUtil's host entries, WXAudioUtil, InputsWX
void BindEngineRender(engine::LuaEnv& env);  // Renderer and its kinds, ParticleSystem, Light, RenderTexture
void BindEffects(engine::LuaEnv& env);  // GrayUtil, ScreenUtil, SortUtil, RealTime, the effect components
void BindMapObjects(engine::LuaEnv& env);  // ObjType, ObjConfig, ObjInfo, LightMapInfo, MonsterTypeAttribute

}  // namespace vorn
