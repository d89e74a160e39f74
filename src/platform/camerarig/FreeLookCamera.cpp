/*
 * Steers an orbiting shot from two input axes. In each pass PlaceBody first moves the axes, then
 * turns the vertical value into a height and radius and the horizontal value into a place on that
 * circle. AddNoise runs later in the same pass and mixes the rigs' sway by the same vertical
 * value, so orbit and sway change together. Obstacle avoidance and the final shot are left to
 * VirtualCamera::UpdateShot.
 */
#include "platform/camerarig/FreeLookCamera.h"

#include <stdexcept>
#include <string>

#include "platform/engine/TypeRegistry.h"
#include "platform/input/Input.h"

namespace hw {
namespace {

constexpr float kVerticalCentre = 0.5f;

// How much of the upper rig of a pair counts at vertical value y: the pair is (middle, top) above
// the centre and (bottom, middle) below it.
float UpperWeight(float y) {
    // Each half of the axis is stretched to 0..1: y = 0.75 gives 0.5 between middle and top, y =
    // 0.25 gives 0.5 between bottom and middle. At exactly 0.5 the upper pair applies with weight
    // 0, which is the middle rig alone.
    return y >= kVerticalCentre ? (y - kVerticalCentre) * 2.0f : y * 2.0f;
}

void AddWeighted(OrbitRig& rig, float deltaTime, float weight, Vec3& positionOffset, Vec3& rotationOffset) {
    NoiseChannel* channel = rig.noiseChannel();
    if (!channel) return;
    channel->Advance(deltaTime);  // every rig moves on, shown or not, so they stay in step
    if (weight <= 0.0f) return;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};
    channel->Sample(position, rotation);
    // Adds to the offsets, because Sample overwrites what it is given and several channels share
    // one sum.
    positionOffset += position * weight;
    rotationOffset += rotation * weight;
}

}  // namespace

OrbitRig& FreeLookCamera::rig(int index) {
    switch (index) {
        case kTopRig:
            return topRig;
        case kMiddleRig:
            return middleRig;
        case kBottomRig:
            return bottomRig;
        default:
            throw std::out_of_range("free-look camera rig " + std::to_string(index) +
                                    " does not exist (0 top, 1 middle, 2 bottom)");
    }
}

void FreeLookCamera::OrbitAt(float y, float& height, float& radius) const {
    // With the default rigs, y = 0.75 gives height 3.5 and radius 2.375.
    y = Clamp01(y);
    const OrbitRig& lower = y >= kVerticalCentre ? middleRig : bottomRig;
    const OrbitRig& upper = y >= kVerticalCentre ? topRig : middleRig;
    const float w = UpperWeight(y);
    height = LerpUnclamped(lower.height, upper.height, w);
    radius = LerpUnclamped(lower.radius, upper.radius, w);
}

void FreeLookCamera::MoveAxes(float deltaTime) {
    // An axis without an input name keeps the input value set from elsewhere.
    if (!xAxis.inputAxisName.empty()) xAxis.inputAxisValue = Input::GetAxis(xAxis.inputAxisName);
    if (!yAxis.inputAxisName.empty()) yAxis.inputAxisValue = Input::GetAxis(yAxis.inputAxisName);

    if (xAxis.inputAxisValue != 0.0f) {
        xAxis.value += xAxis.inputAxisValue * xAxis.maxSpeed * deltaTime;
        // Keeps the heading within half a turn either way: 190 becomes -170, the same direction. A
        // heading set by SetHeading is wrapped only once there is input.
        if (xAxis.value > 180.0f || xAxis.value < -180.0f)
            xAxis.value = Repeat(xAxis.value + 180.0f, 360.0f) - 180.0f;
    }
    yAxis.value = Clamp01(yAxis.value + yAxis.inputAxisValue * yAxis.maxSpeed * deltaTime);

    // Any vertical input, or recentring being off, restarts the wait from zero.
    if (yAxis.inputAxisValue != 0.0f || !yAxisRecentering.enabled) {
        m_VerticalIdleTime = 0.0f;
        return;
    }
    m_VerticalIdleTime += deltaTime;
    if (m_VerticalIdleTime < yAxisRecentering.waitTime) return;
    // The speed is constant, and recenteringTime is the time from either end to the centre: with 2
    // seconds and a 0.1 second frame the step is 0.025, so 20 frames cover the 0.5. A time of 0
    // gets there in one step.
    const float step = yAxisRecentering.recenteringTime > 0.0f
                           ? deltaTime * kVerticalCentre / yAxisRecentering.recenteringTime
                           : kVerticalCentre;
    yAxis.value = MoveTowards(yAxis.value, kVerticalCentre, step);
}

bool FreeLookCamera::AimPoint(Vec3& point) const {
    if (lookAt) {
        point = lookAt->position();
        return true;
    }
    if (follow) {
        // Must match the centre used in PlaceBody, so that the avoider sweeps from the point the
        // camera orbits and faces.
        point = follow->position() + followOffset;
        return true;
    }
    return false;
}

void FreeLookCamera::PlaceBody(float deltaTime, Vec3& position, Quat& rotation) {
    MoveAxes(deltaTime);
    if (!follow) {
        AimAtLookAt(position, rotation);
        return;
    }
    float height = 0.0f;
    float radius = 0.0f;
    OrbitAt(yAxis.value, height, radius);
    const Vec3 centre = follow->position() + followOffset;
    const float heading = xAxis.value * kDeg2Rad;
    // Unit vector along the heading on the ground plane. At heading 90 it is +x, so the camera
    // stands on the -x side of the centre and looks along +x.
    const Vec3 along{std::sin(heading), 0.0f, std::cos(heading)};
    position = centre + Vec3(0.0f, height, 0.0f) - along * radius;
    if (lookAt) {
        AimAtLookAt(position, rotation);
        return;
    }
    const Vec3 direction = centre - position;
    // With height and radius both 0 the camera sits on the centre and has no direction, so the old
    // rotation stays.
    if (SqrMagnitude(direction) > 1e-8f) rotation = LookRotation(direction, Vec3Up());
}

void FreeLookCamera::AddNoise(float deltaTime, Vec3& positionOffset, Vec3& rotationOffsetDegrees) {
    // Has to come first: the base samples straight into the offsets and would wipe out sway
    // already added by the rigs.
    VirtualCamera::AddNoise(deltaTime, positionOffset, rotationOffsetDegrees);
    const float y = Clamp01(yAxis.value);
    const float upper = UpperWeight(y);
    const bool aboveCentre = y >= kVerticalCentre;
    // The three weights sum to 1; at y = 0.25 they are top 0, middle 0.5, bottom 0.5. The unused
    // rig is still passed in so that its phase advances.
    AddWeighted(topRig, deltaTime, aboveCentre ? upper : 0.0f, positionOffset, rotationOffsetDegrees);
    AddWeighted(middleRig, deltaTime, aboveCentre ? 1.0f - upper : upper, positionOffset,
                rotationOffsetDegrees);
    AddWeighted(bottomRig, deltaTime, aboveCentre ? 0.0f : 1.0f - upper, positionOffset,
                rotationOffsetDegrees);
}

void FreeLookCamera::Describe(TypeBuilder<FreeLookCamera>& type) {
    type.Field("xAxis", &FreeLookCamera::xAxis)
        .Field("yAxis", &FreeLookCamera::yAxis)
        .Field("yAxisRecentering", &FreeLookCamera::yAxisRecentering)
        .Field("topRig", &FreeLookCamera::topRig)
        .Field("middleRig", &FreeLookCamera::middleRig)
        .Field("bottomRig", &FreeLookCamera::bottomRig)
        .Op("SetHeading", &FreeLookCamera::SetHeading)
        .Op("SetRecentering", &FreeLookCamera::SetRecentering);
}

}  // namespace hw
