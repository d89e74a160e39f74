/*
 * Plays particles and sounds away from a parent that may be switched off, then returns the object.
 * Play records the home placement and moves the object up one level, a routine polls Alive, and
 * GoHome restores the placement or destroys the object. `m_Detached` marks the time between the
 * two moves.
 */
#include "misc/DetachedEffect.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/ParticleEffect.h"

namespace hw {

void DetachedEffect::Describe(TypeBuilder<DetachedEffect>& type) {
    type.Op("Play", &DetachedEffect::Play);
    type.State("detached", [](const DetachedEffect& e) { return e.detached(); });
}

void DetachedEffect::OnCreate() { Collect(); }

// Runs from both OnCreate and Play, so Play works whichever comes first; the flag keeps the lists
// from being filled twice.
void DetachedEffect::Collect() {
    if (m_Collected) return;
    m_Collected = true;
    std::vector<ParticleEffect*> effects;
    sceneObject().GetComponentsInChildren<ParticleEffect>(effects, true);
    for (ParticleEffect* e : effects) m_Effects.emplace_back(e);
    std::vector<AudioSource*> sounds;
    sceneObject().GetComponentsInChildren<AudioSource>(sounds, true);
    for (AudioSource* s : sounds) m_Sounds.emplace_back(s);
}

void DetachedEffect::OnActivate() {
    // Switched off while away (its new parent went inactive), the wait to go back stopped with it.
    if (m_Detached) m_Return = StartRoutine(ReturnWhenDone());
}

void DetachedEffect::Play() {
    Collect();
    Transform& t = transform();
    // Skipped while already detached, since recording again would overwrite the real home with the
    // temporary parent. An object without a parent just plays in place.
    if (!m_Detached && t.parent()) {
        Transform& home = *t.parent();
        m_Detached = true;
        m_Home = Ref<SceneObject>(&home.sceneObject());
        m_HomeIndex = t.GetSiblingIndex();
        m_LocalPosition = t.localPosition();
        m_LocalRotation = t.localRotation();
        m_LocalScale = t.localScale();
        t.SetParent(home.parent(), true);
    }
    for (const Ref<ParticleEffect>& e : m_Effects)
        if (e) e->Play(false);
    for (const Ref<AudioSource>& s : m_Sounds)
        if (s) s->Play();
    // A repeated Play replaces the pending wait, so only one routine brings the object home. While
    // the object is inactive none is started; OnActivate does that later.
    if (m_Detached && sceneObject().activeInHierarchy()) {
        if (m_Return) StopRoutine(m_Return);
        m_Return = StartRoutine(ReturnWhenDone());
    }
}

bool DetachedEffect::Alive() const {
    for (const Ref<ParticleEffect>& e : m_Effects)
        if (e && e->IsAlive(false)) return true;
    for (const Ref<AudioSource>& s : m_Sounds)
        if (s && s->isPlaying()) return true;
    return false;
}

Routine DetachedEffect::ReturnWhenDone() {
    co_await NextFrame();
    co_await WaitWhile([this] { return Alive(); });
    // The routine is about to end, so its handle is dropped and a later Play will not try to stop
    // it.
    m_Return = RoutineHandle{};
    GoHome();
}

void DetachedEffect::GoHome() {
    SceneObject* home = m_Home.get();
    m_Home = Ref<SceneObject>();
    m_Detached = false;
    if (!home) {
        Engine::Current().Destroy(sceneObject());
        return;
    }
    Transform& t = transform();
    t.SetParent(&home->transform(), false);
    t.SetLocalPosition(m_LocalPosition);
    t.SetLocalRotation(m_LocalRotation);
    t.SetLocalScale(m_LocalScale);
    // The index counts among the home parent's children, so it is set after the move back.
    t.SetSiblingIndex(m_HomeIndex);
}

}  // namespace hw
