#pragma once

namespace hw {

/// Whether the device can reach the network, as advert buttons ask before offering an advert.
/// This build never touches the network, so the answer is always "no network".
class Reachability {
public:
    enum class Status { NotReachable, ViaCarrier, ViaLocalArea };

    static Status Current() { return Status::NotReachable; }
    static bool IsOnline() { return Current() != Status::NotReachable; }
};

}  // namespace hw
