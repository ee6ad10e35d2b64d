// The names that the command groups write their leaf declarations with, given to a group's
// namespace whole by `using namespace cliutil::leaf_names;`, so that every group takes one list.
#pragma once

#include "cliutil/leaf.h"
#include "cliutil/param.h"
#include "cliutil/path_arg.h"

namespace tovi::cliutil::leaf_names {

using cliutil::addLeaf;
using cliutil::Args;
using cliutil::boolParam;
using cliutil::ClientOrder;
using cliutil::floatParam;
using cliutil::intListParam;
using cliutil::intParam;
using cliutil::joinParams;
using cliutil::LeafDecl;
using cliutil::Param;
using cliutil::pathArg;
using cliutil::Request;
using cliutil::rowValue;
using cliutil::Send;
using cliutil::textArrayParam;
using cliutil::textListParam;
using cliutil::textParam;

}  // namespace tovi::cliutil::leaf_names
