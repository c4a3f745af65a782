/*
 * Hands the command line to runGame and returns its exit code.
 */
#include "core/startup.h"

int main(int argc, char** argv) { return runGame(argc, argv); }
