/*
 * Implements the shared checks: a date span bounded by a day limit, and a comma-separated integer
 * list. Both report bad input by throwing errors::Error with a message naming the offending flag
 * or piece.
 */
#include "commands/gamedata/validate.h"

#include <fmt/format.h>

#include "errors/errors.h"
#include "text/quote.h"
#include "text/utf8.h"
#include "types/cells.h"

namespace tovi::commands::gamedata {

namespace {

// The flag name goes into the message as --start or --end, and the rejected text is quoted.
std::int64_t dateOrThrow(std::string_view text, std::string_view flag) {
  const std::optional<std::int64_t> days = types::parseCalendarDate(text);
  if (!days) throw errors::Error(fmt::format("--{} must be YYYY-MM-DD, got {}", flag, text::quote(text)));
  return *days;
}

}  // namespace

void checkDateSpan(std::string_view start, std::string_view end, std::int64_t maxDays) {
  // Either date missing means there is no span to check, so the call returns without parsing
  // either date.
  if (start.empty() || end.empty()) return;
  const std::int64_t from = dateOrThrow(start, "start");
  const std::int64_t to = dateOrThrow(end, "end");
  if (to < from) throw errors::Error(fmt::format("--end ({}) is before --start ({})", end, start));
  // Both values are day counts, so their difference counts whole days: from day 10 to day 20 gives
  // a span of 10. A span equal to maxDays still passes.
  const std::int64_t span = to - from;
  if (span > maxDays) {
    throw errors::Error(fmt::format(
        "date range {}..{} spans {} days, exceeding the {}-day (1 year) server limit; split it into consecutive "
        "sub-ranges and merge the results",
        start, end, span, maxDays));
  }
}

std::vector<std::int64_t> parseIDs(std::string_view text, std::string_view what) {
  std::vector<std::int64_t> ids;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    // When no comma remains, the count is npos and substr takes the rest. For "1, 2" the pieces
    // are "1" and " 2"; trimSpace then removes the blank before parsing.
    const std::string_view piece = text.substr(from, comma == std::string_view::npos ? comma : comma - from);
    const std::optional<std::int64_t> id = types::parseDecimal(text::trimSpace(piece));
    // The message shows the untrimmed piece.
    if (!id) throw errors::Error(fmt::format("invalid {}: {}", what, piece));
    ids.push_back(*id);
    // The last piece has been read, so the list returns with every ID in input order, duplicates
    // included.
    if (comma == std::string_view::npos) return ids;
    from = comma + 1;
  }
}

}  // namespace tovi::commands::gamedata
