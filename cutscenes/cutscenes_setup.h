// The cutscenes' start-up module: the intros' entry functions and the credits' under the
// names the screens below call them by.
#pragma once

namespace quop {

void setupCutscenes();

}  // namespace quop
