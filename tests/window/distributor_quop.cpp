// The game as the distributor edition builds it (named profiles, English only), for the
// window test of its profile screen: the same program as quop with that switch set.
#include <string>
#include <vector>

#include "app/app.h"
#include "persist/editions.h"

int main(int argc, char** argv) {
  quop::persistSwitches().distributorEdition = true;
  return quop::runQuop(std::vector<std::string>(argv + 1, argv + argc));
}
