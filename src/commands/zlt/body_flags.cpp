/*
 * Turns a table of BodyFlag rows first into command flags and later into a request body, so one
 * table drives both the declaration and the submission of an async panel command. addBodyFlags
 * runs on the command before its flags are parsed. setBodyFlags and runBodyFlagTask read the same
 * table from the parsed command afterwards, matching each row by its flag name. runBodyFlagTask
 * fills the body, checks the required text flag unless the command resumes, adds the response
 * language and hands everything to runAsyncZLTTask.
 */
#include "commands/zlt/body_flags.h"

#include <fmt/format.h>

#include <string>

#include "commands/zlt/async.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/request_flags.h"
#include "errors/errors.h"

namespace tovi::zlt {

void addBodyFlags(cli::Command& cmd, std::span<const BodyFlag> table) {
  cli::FlagSet& flags = cmd.flags();
  for (const BodyFlag& f : table) {
    std::string name(f.name);
    std::string usage(f.usage);
    // Each kind takes its default from the row field that matches it, and no flag gets a short
    // letter ('\0').
    switch (f.kind) {
      case BodyFlagKind::Text:
        flags.addText(std::move(name), '\0', std::string(f.textDefault), std::move(usage));
        break;
      case BodyFlagKind::Int:
        // Int defaults are held in the double numberDefault and cast back here: intFlag(..., 3,
        // ...) stores 3.0 and declares 3.
        flags.addInt(std::move(name), '\0', static_cast<int>(f.numberDefault), std::move(usage));
        break;
      case BodyFlagKind::Float:
        flags.addFloat(std::move(name), '\0', f.numberDefault, std::move(usage));
        break;
      case BodyFlagKind::Bool:
        // Bool rows store 1.0 or 0.0, so any non-zero numberDefault declares true.
        flags.addBool(std::move(name), '\0', f.numberDefault != 0, std::move(usage));
        break;
      case BodyFlagKind::IntList:
        flags.addIntList(std::move(name), '\0', {}, std::move(usage));
        break;
      case BodyFlagKind::TextArray:
        flags.addTextArray(std::move(name), '\0', {}, std::move(usage));
        break;
    }
  }
}

void setBodyFlags(client::Body& body, const cli::Command& cmd, std::span<const BodyFlag> table) {
  for (const BodyFlag& f : table) {
    switch (f.kind) {
      case BodyFlagKind::Text:
        setStr(body, cmd, f.name, f.key);
        break;
      case BodyFlagKind::Int:
        setInt(body, cmd, f.name, f.key);
        break;
      case BodyFlagKind::Float:
        setFloat(body, cmd, f.name, f.key);
        break;
      case BodyFlagKind::Bool:
        setBool(body, cmd, f.name, f.key);
        break;
      case BodyFlagKind::IntList:
        setIntSlice(body, cmd, f.name, f.key);
        break;
      case BodyFlagKind::TextArray:
        setStringArray(body, cmd, f.name, f.key);
        break;
    }
  }
}

void runBodyFlagTask(const cli::Command& cmd, std::span<const BodyFlag> table, std::string_view required,
                     std::string_view path) {
  client::Body body;
  setBodyFlags(body, cmd, table);
  // Checked after the body is filled but before anything is sent; with resume the required flag
  // may be left empty.
  if (cmd.getString(required).empty() && !mustResume(cmd)) {
    throw errors::Error(fmt::format("--{} is required", required));
  }
  // Added outside the table, so the response language goes into every body this handler submits.
  body.set("response_language", zltResponseLanguage(cmd));
  // The same path serves both as the submit path and as the poll path.
  runAsyncZLTTask(cmd, path, path, body);
}

}  // namespace tovi::zlt
