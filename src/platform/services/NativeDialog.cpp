/*
 * Builds a modal out of scene objects: a root canvas, a dim image stretched over it and a centred
 * box with captions and buttons. Show keeps the root and the link in static state, and a button's
 * listener calls Answer, which works on that state alone. The buttons carry nothing but yes or no,
 * so the code relies on a single dialog being up at a time.
 */
#include "platform/services/NativeDialog.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/services/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputDispatcher.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace hw {
namespace {

constexpr int kSortingOrder = 100;  // over every HUD and menu canvas

SceneObject& Element(const char* name, SceneObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                     Vec2 size) {
    SceneObject& o = Engine::Current().CreateObject(name);
    o.transform().SetParent(&parent.transform(), false);
    RectTransform* r = o.AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

void Caption(SceneObject& parent, const std::string& text, int size, Vec2 anchorMin, Vec2 anchorMax) {
    SceneObject& o = Element("Text", parent, anchorMin, anchorMax, Vec2(0.0f), Vec2(0.0f));
    TextLabel* label = o.AddComponent<TextLabel>();
    label->text = text;
    label->fontSize = size;
    label->fontStyle = FontStyle::Bold;
    label->color = Color{1, 1, 1, 1};
}

void AnswerButton(const char* name, SceneObject& box, const std::string& text, float x, Color color,
                  bool yes) {
    SceneObject& o =
        Element(name, box, Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(x, 90.0f), Vec2(300.0f, 120.0f));
    o.AddComponent<Image>()->color = color;
    // The listener captures just the bool by value, so it does not depend on the request, which
    // may be gone by the time of the press.
    o.AddComponent<Button>()->onClick.AddListener([yes] { NativeDialog::Answer(yes); });
    Caption(o, text, 56, Vec2(0.0f), Vec2(1.0f));
}

}  // namespace

Ref<SceneObject> NativeDialog::s_Open;
std::string NativeDialog::s_Link;

bool NativeDialog::IsShowing() {
    return static_cast<bool>(s_Open);
}

SceneObject* NativeDialog::Current() {
    return s_Open.get();
}

bool NativeDialog::Show(const Request& request) {
    // Checked before anything is built, so a refused request leaves the scene and the current
    // dialog's link untouched.
    if (s_Open) {
        Log::Info("NativeDialog: a dialog is already up; \"" + request.title + "\" is not shown");
        return false;
    }
    Engine& engine = Engine::Current();
    SceneObject& root = engine.CreateObject("NativeDialog");
    Canvas* canvas = root.AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->sortingOrder = kSortingOrder;
    root.AddComponent<InputDispatcher>();  // the dialog answers even in a scene without one
    SceneObject& dim = Element("Dim", root, Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f));
    dim.AddComponent<Image>()->color = Color{0, 0, 0, 0.6f};
    SceneObject& box = Element("Box", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(900.0f, 520.0f));
    box.AddComponent<Image>()->color = Color{0.15f, 0.2f, 0.4f, 1.0f};
    // The captions share the box by fractions of its height: the title takes 0.72 to 1.0 and the
    // message 0.38 to 0.72, which keeps the message above the buttons.
    Caption(box, request.title, 64, Vec2(0.0f, 0.72f), Vec2(1.0f, 1.0f));
    Caption(box, request.message, 44, Vec2(0.05f, 0.38f), Vec2(0.95f, 0.72f));
    // The button positions are 360 apart and each button is 300 wide, which leaves a gap of 60
    // between them.
    AnswerButton("Yes", box, request.yes, -180.0f, Color{0.2f, 0.72f, 0.3f, 1.0f}, true);
    AnswerButton("No", box, request.no, 180.0f, Color{0.45f, 0.5f, 0.6f, 1.0f}, false);
    s_Open = &root;
    // Overwritten by every dialog shown, even with an empty link, so a link left from an earlier
    // dialog cannot be opened by this one.
    s_Link = request.link;
    Log::Info("NativeDialog: " + request.title);
    return true;
}

void NativeDialog::Answer(bool yes) {
    if (!s_Open) return;
    if (yes && !s_Link.empty()) Device::Current().OpenURL(s_Link);
    Destroy(*s_Open);
    // Cleared here and not left to the object's destruction, so a second press is ignored and a
    // new dialog can be shown straight away.
    s_Open = Ref<SceneObject>();
}

}  // namespace hw
