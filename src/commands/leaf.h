// What the game-data groups take from the shared leaf declaration, under short names.
#pragma once

#include <span>
#include <vector>

#include "cliutil/leaf.h"
#include "cliutil/path_arg.h"

namespace tovi::commands {

using cliutil::addLeaf;
using cliutil::Args;
using cliutil::boolParam;
using cliutil::ClientOrder;
using cliutil::intListParam;
using cliutil::intParam;
using cliutil::LeafDecl;
using cliutil::Param;
using cliutil::pathArg;
using cliutil::Request;
using cliutil::Send;
using cliutil::textListParam;
using cliutil::textParam;

// The rows of several tables, in order.
inline std::vector<Param> joinParams(std::initializer_list<std::span<const Param>> tables) {
  std::vector<Param> all;
  for (const auto table : tables) all.insert(all.end(), table.begin(), table.end());
  return all;
}

}  // namespace tovi::commands
