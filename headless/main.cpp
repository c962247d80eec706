// dorvanti-headless: runs the game from a script without a window. See README for the steps.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "driver/driver.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: dorvanti-headless [SCRIPT]   (reads standard input without SCRIPT)\n";
    return 2;
  }
  Driver driver(std::cout, std::cerr);
  if (argc == 2) {
    std::ifstream f(argv[1]);
    // A directory opens like a file and then reads as empty: the run would do nothing.
    if (!f || std::filesystem::is_directory(argv[1])) {
      std::cerr << "cannot read script " << argv[1] << "\n";
      return 2;
    }
    return driver.Run(f);
  }
  return driver.Run(std::cin);
}
