#pragma once

namespace hw {

class TypeRegistry;

/// The advert hooks, and the platform's yes/no dialog they show.
void RegisterAdsTypes(TypeRegistry& registry);

}  // namespace hw
