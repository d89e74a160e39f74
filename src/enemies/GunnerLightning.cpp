/*
 * Draws a jagged line between two transforms. OnStart finds the renderer and sizes the point list,
 * OnFrame compares game time with `updateTime`, and a due redraw rebuilds the points, hands them
 * to the renderer and moves the clock on. The point count is read again at each redraw, so it may
 * change while the bolt runs.
 */
#include "enemies/GunnerLightning.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/LineRenderer.h"

namespace hw {

void GunnerLightning::Describe(TypeBuilder<GunnerLightning>& type) {
    type.Field("LR", &GunnerLightning::LR)
        .Field("end", &GunnerLightning::end)
        .Field("updateInterval", &GunnerLightning::updateInterval)
        .Field("updateTime", &GunnerLightning::updateTime)
        .Field("pointCount", &GunnerLightning::pointCount)
        .Field("randomOffset", &GunnerLightning::randomOffset);
}

// The result is at least 2, which keeps the division by `count - 1` in Redraw away from zero. The
// field itself keeps its value.
int GunnerLightning::UsablePointCount() {
    if (pointCount >= kMinPointCount) return pointCount;
    if (!m_ReportedPointCount) {
        m_ReportedPointCount = true;
        Log::Warning("GunnerLightning on " + sceneObject().path() + ": pointCount " +
                         std::to_string(pointCount) + " is fewer than the bolt's two ends; drawn with 2",
                     this);
    }
    return kMinPointCount;
}

void GunnerLightning::OnStart() {
    LR = Ref<LineRenderer>(GetComponent<LineRenderer>());
    const int count = UsablePointCount();
    points.assign(static_cast<std::size_t>(count), Vec3(0.0f));
    if (LineRenderer* line = LR.get()) {
        line->SetPositionCount(count);
        // The points are offsets that start at zero; read as world positions they would start the
        // bolt at the world's origin.
        line->useWorldSpace = false;
    }
}

void GunnerLightning::OnFrame() {
    if (Time::time() >= updateTime) Redraw();
}

void GunnerLightning::Redraw() {
    LineRenderer* line = LR.get();
    const Transform* target = end.get();
    // Leaving here does not move `updateTime`, so the redraw stays due and is tried again next
    // frame, while the error is logged once.
    if (!line || !target) {
        if (!m_ReportedMissingParts) {
            m_ReportedMissingParts = true;
            Log::Error("GunnerLightning on " + sceneObject().path() + ": " +
                           (line ? "no end transform" : "no LineRenderer on the object") + "; no bolt drawn",
                       this);
        }
        return;
    }
    const int count = UsablePointCount();
    // A count changed after the first frame resizes the points once; steady redraws allocate nothing.
    if (points.size() != static_cast<std::size_t>(count))
        points.assign(static_cast<std::size_t>(count), Vec3(0.0f));
    line->SetPositionCount(count);
    const Vec3 span = target->position() - transform().position();
    // Ten points make nine steps: a span of 9 metres gives steps of 1 metre.
    const Vec3 step = span / static_cast<float>(count - 1);
    Random& random = Random::Shared();
    points[0] = Vec3(0.0f);
    // Both ends are left out, so the bolt stays attached to them; with two points the loop does
    // not run.
    for (int i = 1; i < count - 1; ++i) {
        Vec3 p = step * static_cast<float>(i);
        p.y += random.Range(-randomOffset, randomOffset);
        p.x += random.Range(-randomOffset, randomOffset);
        points[static_cast<std::size_t>(i)] = p;
    }
    points[static_cast<std::size_t>(count - 1)] = span;
    line->SetPositions(points);
    // Adds to the old due time, not to the current time. From 0 with an interval of 0.5, a bolt
    // starting at 1.2 seconds redraws on three frames in a row, until the clock reads 1.5.
    updateTime += updateInterval;
}

}  // namespace hw
