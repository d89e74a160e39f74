#pragma once

namespace hw {

class TypeRegistry;

/// The sequence player and the activation track.
void RegisterSequencerTypes(TypeRegistry& registry);

}  // namespace hw
