#pragma once
// While services of other parts of the game are still stand-ins, each one
// records its name here when called, so that tests can check that a caller
// reaches them in the right order. It goes away with the last stand-in.

#include <string>
#include <vector>

std::vector<std::string>& standInCalls();
