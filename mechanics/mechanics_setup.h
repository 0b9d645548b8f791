// Sets every level-object kind up: the functions it binds (by name, under their permanent
// ids) and the init functions the editor's component chooser calls by name.
#pragma once

namespace quop {

// Calling it again changes nothing.
void setupMechanics();

}  // namespace quop
