// The engine and shell UI types as scripts use them: one table of cases per bound group, each a chunk
// that asserts what it reads back, and a script that builds, reparents and destroys a tree and then
// touches what it still holds.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"
#include "engine/lua/LuaEnv.h"
#include "shell/host/binding/LuaApi.h"
#include "tests/shell/host/LuaChunkFixture.h"

namespace {

// Checks the bindings by running Lua chunks whose own asserts do most of the work. Tests of plain
// behaviour pass their rows to RunAll under the alias, which gives them a suite name of their own
// over this same fixture. The wrong-argument test and the lifetime test call Run, which returns a
// chunk's error text, or an empty string if it ran through. The lifetime test spans two chunks
// with a player frame between them, so it keeps its objects in Lua globals.
class EngineBindingTest : public vorn::test::LuaChunkFixture {};

using EngineBindingCases = EngineBindingTest;

TEST_F(EngineBindingCases, Values) {
    // A Lerp from x 0 to 10 with t 2 gives 10, not 20, because t stops at 1. Rect(0, 0, 10, 5)
    // leaves out its far edge, so x 9 is inside and x 10 is not. Reading transform.position hands
    // out a copy, so pos.x = 9 moves nothing and a script must assign a whole vector to move the
    // object; p and q, however, name one value. Results of trigonometry are compared within a
    // tolerance.
    const Case cases[] = {
        {"vector arithmetic", R"lua(
            local v = Vector3(1, 2, 3) + Vector3(1, 1, 1)
            assert(v == Vector3(2, 3, 4) and tostring(v) == "(2.00, 3.00, 4.00)", tostring(v))
            assert((v * 2).x == 4 and (2 * v).y == 6 and (-v).z == -4 and (v / 2).x == 1)
            assert(Vector3(1, 2).z == 0 and Vector3.zero == Vector3() and Vector3.one == Vector3(1, 1, 1))
        )lua"},
        {"vector functions", R"lua(
            assert(Vector3.Dot(Vector3.right, Vector3.up) == 0)
            assert(Vector3.Cross(Vector3.right, Vector3.up) == Vector3.forward)
            assert(Vector2(3, 4).magnitude == 5 and Vector2.Distance(Vector2.zero, Vector2(0, 2)) == 2)
            assert(Vector3.Lerp(Vector3.zero, Vector3(10, 0, 0), 2).x == 10, "t is clamped")
        )lua"},
        {"values are copies in C++, shared within Lua", R"lua(
            local p = Vector3(1, 1, 1); local q = p; q.x = 5
            assert(p.x == 5)
            local go = GameObject("copy"); local pos = go.transform.position; pos.x = 9
            assert(go.transform.position.x == 0)
        )lua"},
        {"quaternions", R"lua(
            local r = Quaternion.Euler(0, 90, 0) * Vector3.forward
            assert(math.abs(r.x - 1) < 1e-5 and math.abs(r.z) < 1e-5, tostring(r))
            assert(Quaternion.identity == Quaternion(0, 0, 0, 1))
            local e = Quaternion.Euler(Vector3(0, 0, 30)).eulerAngles
            assert(math.abs(e.z - 30) < 1e-3, tostring(e))
        )lua"},
        {"colours and rects", R"lua(
            assert(Color.red == Color(1, 0, 0, 1) and Color(0.5, 0.5, 0.5).a == 1)
            assert((Color.white * Color(0.5, 1, 1, 1)).r == 0.5)
            local r = Rect(0, 0, 10, 5)
            assert(r:Contains(Vector2(9, 4)) and not r:Contains(Vector2(10, 0)) and r.xMax == 10 and r.center == Vector2(5, 2.5))
        )lua"},
        {"time", R"lua(
            Time.timeScale = 0.5
            assert(Time.timeScale == 0.5 and Time.frameCount >= 0 and Time.deltaTime >= 0)
            Time.timeScale = 1
        )lua"},
    };
    // A failed assert raises its second argument, which is why several pass tostring of the value
    // under test. The rest of that chunk is then skipped, including a line that puts something
    // back.
    RunAll(cases);
}

// The child's position is the parent's (1, 2, 3) plus the local (1, 0, 0), so (2, 2, 3). Once the
// parent's scale is 2, Translate(0, 1, 0) takes y from 2 to 3; a step multiplied by the scale
// would give 4.
TEST_F(EngineBindingCases, SceneObjects) {
    // GetChild counts from 0 and gives nil past the end, while a list such as Camera.allCameras
    // starts at 1. A child of a switched-off object keeps activeSelf but loses activeInHierarchy,
    // and GetComponentInChildren passes over it unless the second argument is true. A layer's mask
    // is 1 shifted by its number: UI is layer 5, so 32, and Default adds 1 to make 33.
    const Case cases[] = {
        {"create, find, parent", R"lua(
            local root = GameObject("root")
            local child = GameObject.Create("child", root.transform)
            assert(child.transform.parent == root.transform and root.transform.childCount == 1)
            assert(GameObject.Find("root") == root and root.transform:Find("child").gameObject == child)
            assert(root.transform:GetChild(0) == child.transform and root.transform:GetChild(1) == nil)
            child.transform.parent = nil
            assert(child.transform.parent == nil and root.transform.childCount == 0)
        )lua"},
        {"activate, layer, tag", R"lua(
            local root = GameObject("a"); local kid = GameObject.Create("b", root.transform)
            root:SetActive(false)
            assert(kid.activeSelf and not kid.activeInHierarchy and not root.activeSelf)
            root.layer = 5; root.tag = "Player"
            assert(root.layer == 5 and root:CompareTag("Player") and root.tag == "Player")
        )lua"},
        {"transform values", R"lua(
            local p = GameObject("p"); local c = GameObject.Create("c", p.transform)
            p.transform.position = Vector3(1, 2, 3)
            c.transform.localPosition = Vector3(1, 0, 0)
            assert(c.transform.position == Vector3(2, 2, 3), tostring(c.transform.position))
            p.transform.localScale = Vector3(2, 2, 2)
            assert(c.transform.lossyScale == Vector3(2, 2, 2))
            c.transform:Translate(0, 1, 0)
            assert(c.transform.position.y == 3, tostring(c.transform.position))
            c.transform:SetAsFirstSibling(); assert(c.transform:GetSiblingIndex() == 0)
        )lua"},
        {"components by class and by name, as their own class", R"lua(
            local go = GameObject("cam")
            local cam = go:AddComponent(Camera)
            assert(go:GetComponent("Camera") == cam and go:GetComponent(Camera) == cam)
            assert(cam.gameObject == go and cam.transform == go.transform and Camera.main == nil)
            go.tag = "MainCamera"; assert(Camera.main == cam and Camera.allCameras[1] == cam)
            cam.orthographicSize = 3; assert(cam.orthographicSize == 3)
            assert(#go:GetComponents(Camera) == 1 and go:GetComponent(Image) == nil)
            local kid = GameObject.Create("k", go.transform)
            kid:AddComponent("RectTransform")
            local img = kid:AddComponent("Image")
            assert(go:GetComponentInChildren(Image) == img and #go:GetComponentsInChildren(Image) == 1)
            assert(img.rectTransform == kid.transform)
            kid:SetActive(false)
            assert(go:GetComponentInChildren(Image) == nil and go:GetComponentInChildren(Image, true) == img)
        )lua"},
        {"layer masks", R"lua(
            assert(LayerMask.NameToLayer("UI") == 5 and LayerMask.GetMask("UI") == 32)
            assert(LayerMask.GetMask({"Default", "UI"}) == 33 and LayerMask.GetMask("Default", "UI") == 33)
        )lua"},
    };
    RunAll(cases);
}

// A slider clamps before it stores and reports: with the range 0 to 10, setting 15 stores 10 and
// calls the listener with 10. The range is set first because the clamp uses it. Turning t2 on
// makes the group turn t1 off, before the assignment returns.
TEST_F(EngineBindingCases, UIControls) {
    // Adding a RectTransform replaces the object's plain transform, so go.transform is rt from
    // then on. Enum values compare as plain numbers in Lua, which is why MiddleCenter reads back
    // as 4 and BottomToTop as 2. AddListener returns an id, the means by which an anonymous
    // function can be removed again.
    const Case cases[] = {
        {"rect transform", R"lua(
            local go = GameObject("panel"); local rt = go:AddComponent(RectTransform)
            assert(go.transform == rt)
            rt.sizeDelta = Vector2(100, 40); rt.anchoredPosition = Vector2(5, 6); rt.pivot = Vector2(0, 0)
            assert(rt.sizeDelta == Vector2(100, 40) and rt.anchoredPosition == Vector2(5, 6) and rt.rect.width == 100)
            rt:SetSizeWithCurrentAnchors(RectTransform.Axis.Vertical, 30)
            assert(rt.sizeDelta.y == 30 and #rt:GetWorldCorners() == 4)
        )lua"},
        {"canvas, text, image, raw image", R"lua(
            local go = GameObject("canvas"); local canvas = go:AddComponent(Canvas)
            canvas.sortingOrder = 3; canvas.renderMode = RenderMode.ScreenSpaceOverlay
            assert(canvas.sortingOrder == 3 and canvas.isRootCanvas)
            local text = GameObject.Create("label", go.transform):AddComponent(Text)
            text.text = "hello"; text.fontSize = 24; text.alignment = TextAnchor.MiddleCenter
            text.color = Color.red
            assert(text.text == "hello" and text.fontSize == 24 and text.alignment == 4 and text.color == Color.red)
            assert(text.canvas == canvas)
            local img = GameObject.Create("img", go.transform):AddComponent(Image)
            img.raycastTarget = false; assert(not img.raycastTarget and img.sprite == nil)
            local raw = GameObject.Create("raw", go.transform):AddComponent(RawImage)
            raw.uvRect = Rect(0, 0, 0.5, 0.5); assert(raw.uvRect.width == 0.5 and raw.texture == nil)
        )lua"},
        {"button events", R"lua(
            local button = GameObject("b"):AddComponent(Button)
            local clicks = 0
            local id = button.onClick:AddListener(function() clicks = clicks + 1 end)
            button.onClick:Invoke(); assert(clicks == 1 and button.onClick.listenerCount == 1)
            button.onClick:RemoveListener(id); button.onClick:Invoke(); assert(clicks == 1)
            button.interactable = false; assert(not button.interactable)
        )lua"},
        {"toggles in a group", R"lua(
            local root = GameObject("g"); local group = root:AddComponent(ToggleGroup)
            local t1 = GameObject.Create("t1", root.transform):AddComponent(Toggle)
            local t2 = GameObject.Create("t2", root.transform):AddComponent(Toggle)
            t1.group = group; t2.group = group
            local seen
            t2.onValueChanged:AddListener(function(on) seen = on end)
            t1.isOn = true; t2.isOn = true
            assert(not t1.isOn and t2.isOn and seen == true and group:ActiveToggles()[1] == t2)
            assert(t1.group == group and group:AnyTogglesOn())
        )lua"},
        {"slider and scroll view", R"lua(
            local s = GameObject("s"):AddComponent(Slider)
            local got
            s.onValueChanged:AddListener(function(v) got = v end)
            s.minValue = 0; s.maxValue = 10; s.value = 15
            assert(s.value == 10 and got == 10 and s.normalizedValue == 1)
            s.direction = Slider.Direction.BottomToTop; assert(s.direction == 2)
            local view = GameObject("v"):AddComponent(ScrollRect)
            local content = GameObject.Create("c", view.transform):AddComponent(RectTransform)
            view.content = content; view.horizontal = false
            assert(view.content == content and not view.horizontal and not view.isDragging)
            view.content = nil; assert(view.content == nil)
        )lua"},
    };
    RunAll(cases);
}

// UGUIClickHandler.Get finds the handler an object already has, so the second call, given the
// transform and no sound, returns h again. GoEventListener.GetOne must give a listener other than
// the one Get returns, so callbacks added through the two are kept apart.
TEST_F(EngineBindingCases, ShellUI) {
    // Init takes the background as a GameObject but the knob as a RectTransform, and GoBg and
    // content give them back in those kinds. The Radius of 40 is half the background's width of
    // 80. SetLayer has to run before ClearChildren, since the check needs the child in place. A
    // sprite that cannot be found is nil, not an error.
    const Case cases[] = {
        {"click handler", R"lua(
            local go = GameObject("press")
            local h = UGUIClickHandler.Get(go, "click")
            assert(h.Sound == "click" and UGUIClickHandler.Get(go.transform) == h and h:IsEmpty())
            local id = h:AddClickEvent(function(obj) end)
            assert(not h:IsEmpty()); h:RemoveClickEvent(id); assert(h:IsEmpty())
            assert(LongPressHandler.Get(go):IsEmpty())
        )lua"},
        {"listeners", R"lua(
            local go = GameObject("l")
            local l = GoEventListener.Get(go)
            assert(GoEventListener.Get(go) == l and GoEventListener.GetOne(go) ~= l)
            local fired = 0
            l:AddCallback(function() fired = fired + 1 end)
            local u = UIEventListener.Get(go); u.onClick = function(o) end; u.parameter = "p"
            assert(u.onClick ~= nil and u.parameter == "p" and UIEventListener.Get(go) == u)
        )lua"},
        {"joystick and nested scroll", R"lua(
            local go = GameObject("stick"); go:AddComponent(RectTransform)
            local stick = go:AddComponent(ScrollCircle)
            local bg = GameObject.Create("bg", go.transform); bg:AddComponent(RectTransform).sizeDelta = Vector2(80, 80)
            local knob = GameObject.Create("knob", go.transform):AddComponent(RectTransform)
            stick:Init(bg, knob, 1, 0)
            assert(stick.Radius == 40 and stick.content == knob and stick.GoBg == bg and not stick.IsDragging)
            local nested = GameObject("n"):AddComponent(VMScrollRect)
            nested:SetParentScroll(view); nested.IsVertical = true
            assert(nested.ParentScroll == nil and nested.IsVertical)
        )lua"},
        {"tools and layout", R"lua(
            local go = GameObject("tools")
            local kid = UGUITools.AddChild(go.transform, "kid", Vector2(0.5, 0.5), Vector2(10, 20), Vector2(1, 2))
            assert(kid.gameObject.name == "kid" and kid.sizeDelta == Vector2(10, 20) and kid.parent == go.transform)
            UGUITools.SetLayer(go, 5); assert(kid.gameObject.layer == 5)
            UGUITools.ClearChildren(go.transform)
            local grid = GameObject("grid"):AddComponent(AutoSizeGridLayoutGroup)
            grid.constraint = GridLayoutGroup.Constraint.FixedColumnCount; grid.cellSize = Vector2(10, 10)
            assert(grid.constraint == 1 and grid.cellSize == Vector2(10, 10))
            local tc = go:AddComponent(TextureContainer); assert(#tc.Textures == 0)
            assert(AtlasUtil.GetSprite("missing", "x") == nil)
        )lua"},
    };
    RunAll(cases);
}

// A Ray scales its direction to length 1, so (0, 0, 2) becomes forward and GetPoint(3) is at z 3,
// not 6. The box is centred at z 5 with its near face at 4.5, which is both the hit's z and its
// distance, so a limit of 4 falls short. DestroyImmediate removes the box within the chunk, where
// Destroy would wait for the end of the frame, so the kept hit can be checked at once.
TEST_F(EngineBindingCases, RaysAndHits) {
    const Case cases[] = {
        {"rays", R"lua(
            local r = Ray(Vector3.zero, Vector3(0, 0, 2))
            assert(r.direction == Vector3.forward and r:GetPoint(3) == Vector3(0, 0, 3))
        )lua"},
        {"a hit names its collider, a miss gives false", R"lua(
            local box = GameObject("box"); box.transform.position = Vector3(0, 0, 5)
            local col = box:AddComponent(BoxCollider)
            local ok, hit = Physics.Raycast(Ray(Vector3.zero, Vector3.forward))
            assert(ok and hit.collider == col and hit.transform == box.transform, tostring(hit.point))
            assert(math.abs(hit.point.z - 4.5) < 1e-4 and math.abs(hit.distance - 4.5) < 1e-4, tostring(hit.point))
            assert(not Physics.Raycast(Ray(Vector3.zero, Vector3.back)))
            assert(not Physics.Raycast(Vector3.zero, Vector3.forward, 4, Physics.DefaultRaycastLayers), "too short")
            GameObject.DestroyImmediate(box)
            assert(hit.collider == nil and hit.transform == nil, "a kept hit lets its collider go")
        )lua"},
    };
    RunAll(cases);
}

// A row's name is the message its chunk must raise. self counts as the first argument, so
// GetComponent(5) called with a colon is reported as #2, while SetActive(true) called with a dot
// passes true as self and is reported as #1. An assigned property value is #2 for the same reason.
// When no overload fits, the message lists the types that were given.
TEST_F(EngineBindingCases, WrongArgumentsNameTheFunctionAndTheArgument) {
    const Case cases[] = {
        {"bad argument #1 (nameOrPath) to 'GameObject.Find' (string expected, got number)", "GameObject.Find(5)"},
        {"bad argument #2 (type) to 'GameObject.GetComponent' (component type (class or name) expected, got number)",
         "GameObject('g'):GetComponent(5)"},
        {"bad argument #1 (self) to 'GameObject.SetActive' (GameObject expected, got boolean)", "GameObject('g').SetActive(true)"},
        {"no overload of 'Vector3' takes (number, string, number)", "Vector3(1, 'a', 2)"},
        {"bad argument #2 (value) to 'Transform.position' (Vector3 expected, got table)",
         "GameObject('g').transform.position = {1, 2, 3}"},
        {"property 'activeSelf' of GameObject is read-only", "GameObject('g').activeSelf = false"},
    };
    for (const Case& c : cases) {
        const std::string err = Run(c.chunk);
        // The text is searched and not compared whole, because Lua puts the chunk's name and line
        // before a message. A chunk that raises nothing returns an empty string, in which no name
        // is found, so that fails too.
        EXPECT_NE(err.find(c.name), std::string::npos) << c.chunk << " raised: " << err;
    }
}

// A script builds a tree, moves a branch, destroys it and keeps using what it held: every use is a Lua
// error naming the destroyed class (ASan would report a use of freed memory).
TEST_F(EngineBindingTest, HeldReferencesReadAsDestroyedAfterTheirObjectDies) {
    // The names are globals so that the next chunk can reach them. The root's children are kid,
    // then button; detaching kid leaves one, and on its return kid goes to the end, at index 1 and
    // not its old 0. onClick is kept without its button, to show later that an event notices its
    // object's death.
    ASSERT_EQ(Run(R"lua(
        root = GameObject("root")
        kid = GameObject.Create("kid", root.transform)
        grand = GameObject.Create("grand", kid.transform)
        img = grand:AddComponent(Image)
        heldTransform = grand.transform
        onClick = GameObject.Create("button", root.transform):AddComponent(Button).onClick
        kid.transform:SetParent(nil)
        assert(kid.transform.parent == nil and root.transform.childCount == 1)
        kid.transform.parent = root.transform
        assert(kid.transform:GetSiblingIndex() == 1 and grand.transform.root == root.transform)
        GameObject.Destroy(kid)
        assert(not IsNull(kid), "Destroy takes effect at the end of the frame")
    )lua"), "");
    // Destroy has only been requested so far; this frame carries it out, and without it the IsNull
    // checks below would fail.
    player->RunFrame();
    // Destroying kid takes its subtree along, while root keeps button as its one child. fails
    // passes true to find for a plain search, because the messages hold brackets and dots that a
    // Lua pattern would interpret. Destroying root at once kills button too, so the kept event is
    // dead by the next line. At the end the references are dropped and collected after their
    // objects have died, so their clean-up is covered as well.
    EXPECT_EQ(Run(R"lua(
        assert(IsNull(kid) and IsNull(grand) and IsNull(img) and IsNull(heldTransform) and not IsNull(root))
        assert(root.transform.childCount == 1 and tostring(grand) == "GameObject (destroyed)")
        local function fails(f, text)
            local ok, err = pcall(f)
            assert(not ok and err:find(text, 1, true), tostring(err))
        end
        fails(function() return grand.name end, "attempt to access 'name' of a destroyed GameObject")
        fails(function() img.color = Color.red end, "attempt to access 'color' of a destroyed Image")
        fails(function() heldTransform:SetParent(root.transform) end, "bad argument #1 to 'Transform.SetParent' (the Transform has been destroyed)")
        fails(function() root.transform:IsChildOf(heldTransform) end, "bad argument #2 (parent) to 'Transform.IsChildOf' (the Transform has been destroyed)")
        GameObject.Destroy(kid)  -- already gone: nothing happens
        GameObject.DestroyImmediate(root)
        fails(function() onClick:AddListener(function() end) end, "the event's object has been destroyed")
        root, kid, grand, img, heldTransform, onClick = nil
        collectgarbage()
    )lua"), "");
    player->RunFrame();
}

}  // namespace
