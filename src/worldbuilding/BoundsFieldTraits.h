/*
 * Converts a Bounds to and from its JSON object form for the field system, leaving the two vectors
 * to the Vec3 traits. Reading fills a local box and hands it over only at the end, so a rejected
 * value leaves the caller's box as it was.
 */
#pragma once
#include "platform/engine/FieldTraits.h"
#include "platform/math/Bounds.h"

namespace hw {

/// A box in content: {"center": [x, y, z], "extents": [x, y, z]} (extents are half sizes, never
/// negative); either key may be left out (0).
template <>
struct FieldTraits<Bounds> {
    static bool Read(const Json& j, Bounds& out, LoadContext& ctx, const std::string& path) {
        if (!j.is_object()) {
            ctx.Error(path, "expected {\"center\": [x, y, z], \"extents\": [x, y, z]}, found " +
                                detail::Describe(j));
            return false;
        }
        Bounds read;
        for (const auto& [key, value] : j.items()) {
            if (key == "center") {
                if (!FieldTraits<Vec3>::Read(value, read.center, ctx, path + ".center")) return false;
            } else if (key == "extents") {
                if (!FieldTraits<Vec3>::Read(value, read.extents, ctx, path + ".extents")) return false;
                // Zero passes, so a flat box such as [5, 0, 5] loads.
                if (read.extents.x < 0 || read.extents.y < 0 || read.extents.z < 0) {
                    ctx.Error(path + ".extents", "extents are half sizes and cannot be negative");
                    return false;
                }
            } else {
                // A misspelt key fails the whole read; otherwise "extent" would quietly load as a
                // box of zero size.
                ctx.Error(path + "." + key, "unknown field");
                return false;
            }
        }
        out = read;
        return true;
    }
    static Json Write(const Bounds& v, const WriteContext& w) {
        // Both keys are written even when they are zero.
        return Json{{"center", FieldTraits<Vec3>::Write(v.center, w)},
                    {"extents", FieldTraits<Vec3>::Write(v.extents, w)}};
    }
    static constexpr const char* kName = "bounds";
};

}  // namespace hw
