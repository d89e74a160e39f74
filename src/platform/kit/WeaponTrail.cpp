/*
 * Keeps recent weapon segments in a ring buffer, where m_First is the oldest and m_Count the
 * number in use. Activate starts recording, OnFrame ages, drops and appends segments, and
 * StopSmoothly hands over to a fade that ends in Clear.
 */
#include "platform/kit/WeaponTrail.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace hw {

void WeaponTrail::Describe(TypeBuilder<WeaponTrail>& type) {
    type.Field("material", &WeaponTrail::material)
        .Field("tipOffset", &WeaponTrail::tipOffset)
        .Field("trailTime", &WeaponTrail::trailTime);
    type.Op("Activate", &WeaponTrail::Activate).Op("StopSmoothly", &WeaponTrail::StopSmoothly);
    type.State("drawing", [](const WeaponTrail& t) { return t.m_Drawing; })
        .State("opacity", [](const WeaponTrail& t) { return t.m_Opacity; })
        .State("segments", [](const WeaponTrail& t) { return t.m_Count; });
}

void WeaponTrail::Activate() {
    // Must come first, since Clear also resets the drawing flag and the opacity set below.
    Clear();
    m_Drawing = true;
    m_Opacity = 1.0f;
    m_FadeTime = 0.0f;
}

void WeaponTrail::StopSmoothly(float fadeTime) {
    m_Drawing = false;
    if (fadeTime > 0.0f && m_Opacity > 0.0f) {
        // Opacity falls by dt / fadeTime a frame: from 1, with 0.5 seconds and frames of 0.1, it
        // loses 0.2 each time.
        m_FadeTime = fadeTime;
        return;
    }
    Clear();
}

void WeaponTrail::OnDeactivate() {
    Clear();
}

void WeaponTrail::Clear() {
    m_Drawing = false;
    m_Opacity = 0.0f;
    m_FadeTime = 0.0f;
    m_First = 0;
    m_Count = 0;
}

void WeaponTrail::OnFrame() {
    const float dt = Time::deltaTime();
    if (m_Drawing) {
        for (int i = 0; i < m_Count; ++i)
            m_Segments[(m_First + static_cast<std::size_t>(i)) % kMaxSegments].age += dt;
        // All segments age equally, so the oldest is at the front and the loop can stop at the
        // first one young enough.
        while (m_Count > 0 && m_Segments[m_First].age > trailTime) {
            m_First = (m_First + 1) % kMaxSegments;
            --m_Count;
        }
        // A full ring gives up its oldest segment to make room: from first 3 and count 64 it goes
        // to 4 and 63, and the new segment lands in index 3.
        if (m_Count == static_cast<int>(kMaxSegments)) {
            m_First = (m_First + 1) % kMaxSegments;
            --m_Count;
        }
        const Transform& t = transform();
        m_Segments[(m_First + static_cast<std::size_t>(m_Count)) % kMaxSegments] = {
            t.position(), t.TransformPoint(tipOffset), 0.0f};
        ++m_Count;
    } else if (m_FadeTime > 0.0f) {
        // A stopped trail keeps its shape and fades as a whole.
        m_Opacity = MoveTowards(m_Opacity, 0.0f, dt / m_FadeTime);
        // Clearing also zeroes m_FadeTime, so later frames do nothing.
        if (m_Opacity <= 0.0f) Clear();
    }
}

}  // namespace hw
