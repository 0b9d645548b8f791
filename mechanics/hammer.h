// The hammer: a heavy head that rises along its axis, waits at the top and slams back down,
// killing any pawn it strikes from above while it slams; each strike thuds and raises dust.
// A hammer can run from the start or only while a sender (switch, plate) has it triggered.
#pragma once

namespace quop {

class UserComponent;

// The designer fields (attackTime 0.25, cooldownTime 1.25, idleTime 2 and elapsedTime 0 as
// typed numbers of step 0.1, length 130, needTrigger false, soundType 1) and the run flags;
// binds "onStart", "onUpdate", "onTriggerOn" and "onTriggerOff".
void initHammerComponent(UserComponent& comp);

// Registers the hammer's functions under their permanent ids. Calling it again changes
// nothing.
void setupHammer();

}  // namespace quop
