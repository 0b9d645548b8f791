// The level objects' setup: each kind's functions and their permanent ids.
#pragma once

namespace quop {

// Calling it again changes nothing.
void setupMechanics();

}  // namespace quop
