/*
 * Parses the command line, then runs the game or returns the parser's code.
 */
#include <iostream>

#include "GameRunner.h"

int main(int argc, char** argv) {
  int code = 0;
  auto options = qy::parseOptions(argc, argv, std::cout, std::cerr, code);
  if (!options) return code;
  return qy::runGame(*options);
}
