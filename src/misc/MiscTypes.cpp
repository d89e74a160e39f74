/*
 * Makes the small showcase and effect behaviours known to the engine by name. The components go
 * into the registry the caller passes, while the one state behaviour goes into a global registry.
 */
#include "misc/MiscTypes.h"

#include "misc/ChangeRotate.h"
#include "misc/ColorChange.h"
#include "misc/Cursor.h"
#include "misc/DetachedEffect.h"
#include "misc/ForcePose.h"
#include "misc/GoAwayAtEscapeKey.h"
#include "misc/PlayAnimCode.h"
#include "misc/Rotate_OnTouch.h"
#include "misc/Rotator.h"
#include "misc/SwitchWeapon.h"
#include "misc/Unchild.h"
#include "misc/buttonleft.h"
#include "misc/buttonright.h"
#include "misc/change_Pos.h"
#include "misc/disable_em.h"
#include "misc/m_StateMachineSetBool.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

// Each string repeats its class name exactly, including the lower-case ones. A new component in
// this folder needs its include above and a line here.
void RegisterMiscTypes(TypeRegistry& registry) {
    registry.Register<ChangeRotate, Component>("ChangeRotate");
    registry.Register<ColorChange, Component>("ColorChange");
    registry.Register<Cursor, Component>("Cursor");
    registry.Register<DetachedEffect, Component>("DetachedEffect");
    registry.Register<ForcePose, Component>("ForcePose");
    registry.Register<GoAwayAtEscapeKey, Component>("GoAwayAtEscapeKey");
    registry.Register<PlayAnimCode, Component>("PlayAnimCode");
    registry.Register<Rotate_OnTouch, Component>("Rotate_OnTouch");
    registry.Register<Rotator, Component>("Rotator");
    registry.Register<SwitchWeapon, Component>("SwitchWeapon");
    registry.Register<Unchild, Component>("Unchild");
    registry.Register<buttonleft, Component>("buttonleft");
    registry.Register<buttonright, Component>("buttonright");
    registry.Register<change_Pos, Component>("change_Pos");
    registry.Register<disable_em, Component>("disable_em");
    // The global registry does not belong to the caller, so it may already hold this entry when
    // the function runs again with another `registry`. The lookup keeps it from being registered
    // twice.
    if (!StateBehaviourRegistry::Global().Find("m_StateMachineSetBool"))
        StateBehaviourRegistry::Global().Register<m_StateMachineSetBool>("m_StateMachineSetBool");
}

}  // namespace hw
