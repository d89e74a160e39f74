#pragma once
#include <memory>

namespace hw {

class AudioClip;

/// The background thread that makes deferred clips' samples (AudioClip::CreateDeferred), one clip
/// at a time: first the clips that are about to sound, then, once rendering in advance is on, every
/// other deferred clip in the order it was made. Clips are held weakly while they wait: a clip
/// nobody holds any more is skipped. Process-wide; the thread starts with the first request and
/// is joined at exit (after the clip it is making, if any). Where no thread can be started, an
/// urgent request makes the samples on the caller's thread instead.
class ClipSampleWorker {
public:
    /// A deferred clip was made: queued now when rendering in advance is on, else remembered until
    /// it is turned on.
    static void Adopt(const std::shared_ptr<const AudioClip>& clip);
    /// Queues `clip`; `urgent` ones go before everything rendered in advance.
    static void Request(const std::shared_ptr<const AudioClip>& clip, bool urgent);
    /// With `on`, from now on every deferred clip, those made so far included, is made in the
    /// background. A runner with a sound card turns it on, so sounds are ready before they are
    /// first played; headless runs never need it. Off again, clips made later wait to be read or
    /// requested (those already queued are still made).
    static void SetRenderAhead(bool on);
    /// Waits until nothing is queued and the worker is idle (for tests and benchmarks).
    static void WaitIdle();
};

}  // namespace hw
