/*
 * Keeps one requested flag for the native advert, and writes a log line and a usage record for
 * every load or destroy, even when the call leaves the flag unchanged.
 */
#include "platform/services/NativeAdvertHolder.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/UsageLog.h"

namespace hw {

NativeAdvertHolder& NativeAdvertHolder::Current() {
    return Engine::Current().GetSystem<NativeAdvertHolder>();
}

void NativeAdvertHolder::LoadAdvert() {
    m_Requested = true;
    Log::Info("Advert: native load");
    UsageLog::Current().Append("native", "load");
}

void NativeAdvertHolder::DestroyAdvert() {
    m_Requested = false;
    Log::Info("Advert: native destroy");
    UsageLog::Current().Append("native", "destroy");
}

}  // namespace hw
