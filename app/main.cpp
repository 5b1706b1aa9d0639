/*
 * Turns the command line into options and runs the game, or exits with 2 if parsing yields none.
 */
#include <iostream>

#include "GameRunner.h"

int main(int argc, char** argv) {
  auto options = qy::parseOptions(argc, argv, std::cerr);
  if (!options) return 2;
  return qy::runGame(*options);
}
