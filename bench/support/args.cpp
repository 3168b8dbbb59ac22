/*
 * Cuts option text at commas and, for numbers, runs each kept item through atoi, so "8x" gives 8,
 * "abc" gives 0 and "1,,2" gives two numbers.
 */
#include "bench/support/args.h"

#include <cstdlib>
#include <sstream>

namespace vex::bench {

std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

std::vector<int> splitNumbers(const std::string& s) {
  std::vector<int> out;
  for (const std::string& item : splitList(s)) out.push_back(std::atoi(item.c_str()));
  return out;
}

}  // namespace vex::bench
