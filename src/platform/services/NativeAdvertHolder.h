#pragma once
#include "platform/engine/EngineSystem.h"

namespace hw {

class Engine;

/// Holds the native advert of a native-advert panel while the panel is shown. This build has no
/// advert network: loading and destroying are logged ("Advert: native load", "Advert: native
/// destroy") and recorded in the usage file, and no advert ever arrives.
class NativeAdvertHolder final : public EngineSystem {
public:
    explicit NativeAdvertHolder(Engine&) {}
    static NativeAdvertHolder& Current();

    void LoadAdvert();
    void DestroyAdvert();
    /// Between a load and the next destroy.
    bool requested() const { return m_Requested; }

private:
    bool m_Requested = false;
};

}  // namespace hw
