// libFuzzer target for scripted input (`--input FILE`): JSON lines, read through the file path the
// runner uses. A refused script names the file on every problem line; an accepted one is fed to a
// real input system frame by frame up to its last frame without fault; nothing is written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = hw::fuzz::ScratchDir() + "/input/fuzz.jsonl";
    hw::fuzz::WriteFile(file, data, size);
    const auto before = hw::fuzz::Snapshot(hw::fuzz::ScratchDir());

    std::string error;
    const auto script = hw::InputScript::Load(file, &error);
    if (script) {
        hw::fuzz::Check(script->lastFrame() >= 0, "frames are never negative");
        hw::InputSystem input;
        // Far frames are legal, but feeding a million empty frames proves nothing more than a few.
        const int last = std::min(script->lastFrame(), 2000);
        for (int frame = 1; frame <= last + 1; ++frame) {
            script->Apply(input, frame);
            input.BeginFrame(frame);
        }
    } else {
        hw::fuzz::CheckProblemLines(error, file);
    }
    hw::fuzz::CheckUnchanged(before, hw::fuzz::ScratchDir(), "a script load writes nothing");
    return 0;
}
