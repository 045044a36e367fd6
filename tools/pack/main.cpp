/*
 * Runs the pack command on the standard output and error streams.
 */
#include <iostream>

#include "tools/pack/PackCommand.h"

int main(int argc, char** argv) { return vorn::pack::RunPackCommand(argc, argv, std::cout, std::cerr); }
