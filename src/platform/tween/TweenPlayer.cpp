/*
 * Keeps a Run of playback state for each authored tween, matched by index, and turns elapsed time
 * into a value written to the target. RestartAt rewinds a run and Advance moves it on; both go
 * through Evaluate, which works out the loop and progress, eases it and hands the result to Write.
 * The first restart captures the property's value through Read, and later restarts reuse that same
 * value. EnsureRuns must come before RestartAt, which indexes m_Runs unchecked, while Advance and
 * IsPlaying stop at the shorter list.
 */
#include "platform/tween/TweenPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphic.h"

namespace hw {

void TweenPlayer::EnsureRuns() {
    // A resize keeps the states already there by position and gives added tweens a fresh,
    // unstarted run.
    if (m_Runs.size() != tweens.size()) m_Runs.resize(tweens.size());
}

SceneObject& TweenPlayer::TargetOf(const AuthoredTween& tween) const {
    SceneObject* target = tween.target.get();
    return target ? *target : sceneObject();
}

// Slots the property does not use are zero. Components are looked up in the same order as in
// Write, so the captured base comes from the place that will be driven. An opacity target with
// neither component reads as 1, and Write then changes nothing.
Vec4 TweenPlayer::Read(const AuthoredTween& tween) const {
    const SceneObject& o = TargetOf(tween);
    const Transform& t = o.transform();
    switch (tween.property) {
        case TweenProperty::Position:
            if (const auto* r = o.GetComponent<RectTransform>()) return Vec4(r->anchoredPosition, 0.0f, 0.0f);
            return Vec4(t.localPosition(), 0.0f);
        case TweenProperty::Scale:
            return Vec4(t.localScale(), 0.0f);
        case TweenProperty::Rotation:
            return Vec4(t.localEulerAngles(), 0.0f);
        case TweenProperty::Opacity:
            if (const auto* group = o.GetComponent<PanelGroup>()) return Vec4(group->alpha, 0, 0, 0);
            if (const auto* graphic = o.GetComponent<UiGraphic>()) return Vec4(graphic->color.a, 0, 0, 0);
            return Vec4(1, 0, 0, 0);
        case TweenProperty::Color: {
            Color c = Color::White();
            if (const auto* g = o.GetComponent<UiGraphic>())
                c = g->color;
            else if (const auto* r = o.GetComponent<Renderer>(); r && r->sharedMaterial())
                c = r->sharedMaterial()->color();
            return {c.r, c.g, c.b, c.a};
        }
    }
    return Vec4(0.0f);
}

void TweenPlayer::Write(const AuthoredTween& tween, Vec4 v) const {
    SceneObject& o = TargetOf(tween);
    Transform& t = o.transform();
    switch (tween.property) {
        case TweenProperty::Position:
            if (auto* r = o.GetComponent<RectTransform>())
                r->anchoredPosition = Vec2(v.x, v.y);
            else
                t.SetLocalPosition(Vec3(v));
            return;
        case TweenProperty::Scale:
            t.SetLocalScale(Vec3(v));
            return;
        case TweenProperty::Rotation:
            t.SetLocalRotation(Euler(Vec3(v)));
            return;
        case TweenProperty::Opacity:
            if (auto* group = o.GetComponent<PanelGroup>())
                group->alpha = v.x;
            else if (auto* graphic = o.GetComponent<UiGraphic>())
                graphic->color.a = v.x;
            return;
        case TweenProperty::Color: {
            const Color c{v.x, v.y, v.z, v.w};
            if (auto* g = o.GetComponent<UiGraphic>())
                g->color = c;
            else if (auto* r = o.GetComponent<Renderer>())
                r->material()->SetColor(c);
            return;
        }
    }
}

void TweenPlayer::RestartAt(std::size_t index) {
    Run& run = m_Runs[index];
    const AuthoredTween& tween = tweens[index];
    // Captured once, before Evaluate writes anything, so a tween without `from` that has moved its
    // property from 5 to 9 restarts from 5, not from 9.
    if (!run.captured) {
        run.base = Read(tween);
        run.captured = true;
    }
    run.elapsed = 0.0f;
    run.started = true;
    run.playing = true;
    Evaluate(index);
}

bool TweenPlayer::Evaluate(std::size_t index) {
    Run& run = m_Runs[index];
    const AuthoredTween& tween = tweens[index];
    const Vec4 offset = tween.relative ? run.base : Vec4(0.0f);
    // Without `from` the start is the base itself, with no offset added. For base 10, a relative
    // `from` of 2 and `to` of 5 run from 12 to 15.
    const Vec4 start = tween.from.count ? tween.from.value + offset : run.base;
    const Vec4 end = tween.to.value + offset;

    // Times a hair short of a loop's end count as the end, so accumulated frame times finish on time.
    constexpr double kSlack = 1e-6;
    const double local = std::max(0.0, run.elapsed - tween.delay);
    bool finished = false;
    int loop = 0;
    float progress = 0.0f;
    if (tween.duration <= 0.0f) {
        finished = true;
    } else {
        // With delay 1, duration 2 and elapsed 4, `local` is 3 and the ratio 1.5, so this is loop
        // 1 at progress 0.5.
        const double loops = (local + kSlack) / tween.duration;
        loop = static_cast<int>(std::floor(loops));
        // The slack can put `loop` just ahead of `local`: 0.9999995 s of a 1 s play gives loop 1
        // and a tiny negative progress, held here at 0.
        progress = static_cast<float>(std::max(0.0, local / tween.duration - loop));
        finished = tween.loops > 0 && loop >= tween.loops;
    }
    if (finished) {
        // The end is the last play at full progress, not the next play at zero: three plays end
        // with loop 2 and progress 1.
        loop = std::max(0, tween.loops - 1);
        progress = 1.0f;
    }
    // Odd loops run backwards, so two Yoyo plays finish at progress 0, back on the start value.
    if (tween.loopMode == TweenLoopMode::Yoyo && loop % 2 == 1) progress = 1.0f - progress;
    const float eased = Ease(tween.ease, progress, tween.curve);
    Vec4 value = start + (end - start) * eased;
    // Each earlier play adds a whole span: from 0 to 10 with three plays, the last one runs from
    // 20 to 30.
    if (tween.loopMode == TweenLoopMode::Incremental) value += (end - start) * static_cast<float>(loop);
    Write(tween, value);
    if (finished) run.playing = false;
    return finished;
}

void TweenPlayer::Restart(const std::string& id) {
    EnsureRuns();
    for (std::size_t i = 0; i < tweens.size(); ++i)
        if (tweens[i].id == id) RestartAt(i);
}

void TweenPlayer::RestartAll() {
    EnsureRuns();
    // List order matters when two tweens drive the same property: on a first play the later one
    // captures its base after the earlier one has written its start value.
    for (std::size_t i = 0; i < tweens.size(); ++i) RestartAt(i);
}

void TweenPlayer::RestartEverywhere(std::string_view id) {
    TweenSystem::Current().RestartEverywhere(id);
}

void TweenPlayer::Play() {
    EnsureRuns();
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        Run& run = m_Runs[i];
        const AuthoredTween& tween = tweens[i];
        // Delay 0.5, duration 2 and three loops end at 6.5 s. A tween that loops for ever never
        // counts as ended, so it can be resumed at any time.
        const bool ended =
            tween.loops > 0 && run.elapsed >= tween.delay + double(tween.duration) * tween.loops;
        if (!run.started)
            RestartAt(i);
        else if (!ended)
            run.playing = true;
    }
}

void TweenPlayer::Pause() {
    // Elapsed time and the started flag stay as they are, so Play carries on from the same point.
    for (Run& run : m_Runs) run.playing = false;
}

bool TweenPlayer::IsPlaying(std::string_view id) const {
    for (std::size_t i = 0; i < tweens.size() && i < m_Runs.size(); ++i)
        if (tweens[i].id == id && m_Runs[i].playing) return true;
    return false;
}

float TweenPlayer::Elapsed(std::size_t index) const {
    return index < m_Runs.size() ? static_cast<float>(m_Runs[index].elapsed) : 0.0f;
}

void TweenPlayer::Advance(float dt) {
    for (std::size_t i = 0; i < m_Runs.size() && i < tweens.size(); ++i) {
        Run& run = m_Runs[i];
        if (!run.playing) continue;
        run.elapsed += dt;
        // Evaluate has already cleared `playing` when the hook runs, so a listener can restart
        // this same tween and it keeps playing.
        if (Evaluate(i)) tweens[i].onComplete.Invoke();
    }
}

void TweenPlayer::OnCreate() {
    EnsureRuns();
    // A tween restarted before this hook is already started and must not be rewound or given a
    // second beginning.
    for (std::size_t i = 0; i < tweens.size(); ++i)
        if (tweens[i].autoPlay && !m_Runs[i].started) RestartAt(i);
}

void TweenPlayer::OnActivate() {
    TweenSystem::Current().players().Add(this, m_ListIndex);
}

void TweenPlayer::OnDeactivate() {
    // Does nothing when the tween system cannot be found.
    if (auto* system = Engine::Current().FindSystem<TweenSystem>()) system->players().Remove(m_ListIndex);
}

void TweenPlayer::Describe(TypeBuilder<TweenPlayer>& type) {
    type.Field("tweens", &TweenPlayer::tweens);
    type.Op("Restart", &TweenPlayer::Restart).Op("RestartAll", &TweenPlayer::RestartAll);
    type.Op("Play", &TweenPlayer::Play).Op("Pause", &TweenPlayer::Pause);
    // Tweens that have no run yet are reported as not playing with 0 elapsed.
    type.State("playing", [](const TweenPlayer& p) {
        Json out = Json::array();
        for (std::size_t i = 0; i < p.tweens.size(); ++i)
            out.push_back({{"id", p.tweens[i].id},
                           {"playing", i < p.m_Runs.size() && p.m_Runs[i].playing},
                           {"elapsed", p.Elapsed(i)}});
        return out;
    });
}

}  // namespace hw
