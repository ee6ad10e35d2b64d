// What the game-data groups take from the shared leaf declaration, under short names.
#pragma once

#include "cliutil/leaf.h"
#include "cliutil/path_arg.h"

namespace tovi::commands {

using cliutil::addLeaf;
using cliutil::Args;
using cliutil::boolParam;
using cliutil::ClientOrder;
using cliutil::intListParam;
using cliutil::intParam;
using cliutil::joinParams;
using cliutil::LeafDecl;
using cliutil::Param;
using cliutil::pathArg;
using cliutil::Request;
using cliutil::rowValue;
using cliutil::Send;
using cliutil::textListParam;
using cliutil::textParam;

}  // namespace tovi::commands
