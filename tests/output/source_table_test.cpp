#include "output/source_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "output/answer.h"
#include "output/capture.h"
#include "support/same_text.h"

namespace tovi::output::testing {
namespace {

// Whether the table was written, the bytes handed to the drain and left in the block, the
// writes tried (the drain fails the one numbered failAtWrite) and the error that ended them.
struct Written {
  bool table = false;
  std::string out;
  std::size_t writes = 0;
  std::string error;
};

Written written(const std::string& body, const json::ParallelPrint& settings, std::size_t failAtWrite = 0) {
  const json::Outline outline = json::Outline::read(body);
  Written w;
  std::string block;
  const json::Writer::Drain drain = [&](std::string& full) {
    if (++w.writes == failAtWrite) throw std::runtime_error("write error: No space left on device");
    w.out += full;
    full.clear();
  };
  try {
    w.table = writeSourceTable(outline, outline.root(), block, drain, settings);
  } catch (const std::exception& e) {
    w.error = e.what();
  }
  w.out += block;
  return w;
}

constexpr json::ParallelPrint serial{0, 0, 0, 0};

// Every list handed to the workers in chunks of a few items and blocks of a few bytes, so that
// chunk and block boundaries fall everywhere; only the longer lists; every chunk in one block.
const json::ParallelPrint settingsCases[] = {
    {1, 0, 1, 1}, {3, 0, 1, 1}, {3, 0, 7, 16}, {4, 0, 64, 4096}, {2, 40, 1, 1}, {4, 0, 1 << 18, 1 << 18},
};

std::string rowsOf(int count) {
  // Members that vary from row to row, new columns late, equal names in a row, escaped names
  // (one the same as a plain one), controls and wide characters in names and cells.
  std::string rows;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 7) {
      case 0: rows += "{\"id\": " + n + ", \"name\": \"r\\u00e9 " + n + "\", \"score\": " + n + ".25},"; break;
      case 1: rows += "{\"name\": \"\xe6\x97\xa5" + n + "\", \"id\": -0, \"id\": \"last " + n + "\"},"; break;
      case 2: rows += "{\"sc\\u006fre\": 1e5, \"n\\u001b\": \"\\u009b\x7f\", \"id\": null},"; break;
      case 3: rows += "null, {},"; break;
      case 4: rows += "{\"flags\": [true, null], \"id\": 9007199254740993, \"ok\": false},"; break;
      case 5: rows += "{\"id\": " + n + ", \"l" + std::to_string(i / 7 % 3) + "\": {\"k\": \"\xc2\x85\"}},"; break;
      default:
        rows += "{\"\": \"" + std::string(static_cast<std::size_t>(i % 40), 'w') + "\", \"id\": 1.5e300},";
        break;
    }
  }
  return rows;
}

TEST(WriteSourceTableInParallel, WritesWhatTheSerialWalkWrites) {
  const std::string rows = rowsOf(120);
  const std::string bodies[] = {
      "{\"data\": [" + rows + "{\"id\": 0}], \"total\": 1}",
      "{\"data\": {\"data\": [" + rows + "{\"late\": 1}]}}",
      "{\"data\": [{\"a\": 1}, {\"a\": \"" + std::string(70000, 'x') + "\\u00e9\"}, {\"b\": 2}]}",
      R"({"data": [null, {}, null]})",
      R"({"data": [{"b": 1, "a": 2, "b": 3}]})",
      // A late row whose cell or name the aligner splits, or that hands the list to the JSON writer.
      "{\"data\": [" + rows + "{\"id\": \"a\\tb\"}, {\"id\": 1}]}",
      "{\"data\": [" + rows + "{\"a\\nb\": 1}, {\"id\": 1}]}",
      "{\"data\": [" + rows + "{\"id\": [1,\n2]}]}",
      "{\"data\": [" + rows + "7, {\"id\": 1}]}",
      "{\"data\": [\"x\", " + rows + "{\"id\": 1}]}",
  };
  for (const std::string& body : bodies) {
    const Written want = written(body, serial);
    const std::string tree = capture([&](std::ostream& f) { printThroughTree(body, Shown::body, "table", f); });
    // The tree's table, or nothing written where the JSON writer prints the list.
    EXPECT_SAME_TEXT(want.out, want.table ? tree : "") << body.substr(0, 100);
    for (const json::ParallelPrint& settings : settingsCases) {
      const Written got = written(body, settings);
      EXPECT_EQ(got.error, "");
      EXPECT_EQ(got.table, want.table) << body.substr(body.size() - 40);
      EXPECT_SAME_TEXT(got.out, want.out)
          << settings.workers << "/" << settings.minArrayBytes << "/" << settings.chunkBytes << "/"
          << settings.blockBytes << ": " << body.substr(0, 100);
    }
  }
}

// Rows whose cells and names hold tabs and newlines, which the aligner takes as the ends of cells
// and lines, spread over the rows so that the chunks of the parallel walks cut between them.
std::string splitRowsOf(int count) {
  std::string rows;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 6) {
      case 0: rows += "{\"id\": " + n + ", \"name\": \"a\\tb " + n + "\"},"; break;
      case 1:
        rows += "{\"name\": \"x\", \"id\": \"" + std::string(static_cast<std::size_t>(i % 9), 'w') + "\"},";
        break;
      case 2: rows += "{\"id\": \"one\\ntwo\\t\\t" + n + "\", \"note\": \"\xe6\x97\xa5\\t\\u001b\"},"; break;
      case 3: rows += "{\"id\": 1, \"name\": \"ends\\n\", \"t\\tn" + std::to_string(i / 6 % 2) + "\": 2},"; break;
      case 4: rows += "{\"id\": {\"k\":\n\t1}, \"name\": \"\\r\\n\\n\"},"; break;
      default: rows += "null, {\"name\": \"\\t\"},"; break;
    }
  }
  return rows;
}

// Rows of the same columns in the same order, as a page's mostly are, their texts holding tabs
// from the first row on or from the row numbered tabsFrom on.
std::string uniformRowsOf(int count, int tabsFrom = 0) {
  std::string rows;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    rows += "{\"id\": " + n + ", \"name\": \"" + (i >= tabsFrom && i % 3 == 0 ? "a\\tb" : "ab") + n +
            "\", \"note\": \"" + std::string(static_cast<std::size_t>(i % 5), 'n') + "\"},";
  }
  return rows;
}

TEST(WriteSourceTable, AlignsCellsThatHoldTabsAndNewlinesAsTheTreeDoes) {
  const std::string rows = splitRowsOf(150);
  const std::string uniform = uniformRowsOf(200);
  const std::string bodies[] = {
      // A page of rows, as a list one level deeper, and as a bare list.
      "{\"data\": [" + rows + "{\"id\": 0}], \"total\": 150}",
      "{\"data\": {\"data\": [" + rows + "{\"late\\n\": \"\\t\"}]}}",
      "{\"data\": [" + rowsOf(60) + rows + "{\"id\": 0}]}",
      // Rows whose columns are the same throughout, then a late row that adds one, or has them in
      // another order, or ends its lines; tabs from the start, or only late.
      "{\"data\": [" + uniform + "{\"id\": 0, \"name\": \"\", \"note\": \"\\t\"}], \"total\": 201}",
      "{\"data\": [" + uniform + "{\"id\": 0, \"late\": 1}]}",
      "{\"data\": [" + uniform + "{\"name\": 0, \"id\": 1, \"note\": 2}]}",
      "{\"data\": [" + uniform + "{\"id\": \"\\n\", \"name\": 1, \"note\": \"\\n\"}]}",
      "{\"data\": [" + uniformRowsOf(200, 150) + "{\"id\": 0}]}",
      // Names that hold them.
      R"({"data": [{"a\tb": 1, "c": 2}, {"c\nd": 3}, {"c": "x\ty\tz"}]})",
      // A cell that ends every line, and lines with fewer cells between longer ones.
      R"({"data": [{"a": 1, "b": "x\n"}, {"a": 22, "b": "y\n"}, {"a": 333}]})",
      R"({"data": [{"a": "1\t2\t3", "b": 1}, {"a": "4", "b": 2}, {"a": "5\t6", "b": 3}, {"a": "\n", "b": 4}]})",
      // A long text with tabs past the pieces that cells are written in.
      "{\"data\": [{\"a\": \"" + std::string(70000, 'x') + "\\t\xc3\xa9\\t" + std::string(70000, 'y') +
          "\", \"b\": 1}, {\"a\": \"\\t\", \"b\": 2}]}",
      // Key/value tables.
      R"({"data": {"a\tb": "x\ny", "long name": "v\tw", "c": 1, "d": [1,
2], "c": "last"}})",
      R"({"name": "one\ttwo", "n": 3})",
  };
  for (const std::string& body : bodies) {
    const std::string tree = capture([&](std::ostream& f) { printThroughTree(body, Shown::body, "table", f); });
    for (const json::ParallelPrint& settings : settingsCases) {
      for (const json::ParallelPrint& s : {serial, settings}) {
        const Written got = written(body, s);
        EXPECT_EQ(got.error, "");
        EXPECT_TRUE(got.table);
        EXPECT_TRUE(got.out == tree) << s.workers << "/" << s.minArrayBytes << "/" << s.chunkBytes << "/"
                                     << s.blockBytes << ": " << body.substr(0, 100) << "\n"
                                     << got.out.substr(0, 300) << "\n-- tree:\n"
                                     << tree.substr(0, 300);
      }
    }
  }
}

TEST(WriteSourceTable, PadsEachCellToTheBlockOfItsColumn) {
  const Written got = written(R"({"data": [{"a": "x\ty", "b": 1}, {"a": "long", "b": 2}]})", serial);
  EXPECT_EQ(got.out,
            "a     b\n"
            "x     y  1\n"
            "long  2\n");
}

// A write that fails stops the workers: its error is the call's, and no thread is left.
TEST(WriteSourceTableInParallel, AFailedWriteStopsTheWorkers) {
  const std::string body = "{\"data\": [" + rowsOf(400) + "{\"id\": 0}]}";
  for (json::ParallelPrint settings : settingsCases) {
    settings.blockBytes = 64;
    const std::size_t all = written(body, settings).writes;
    for (const std::size_t failAt : {std::size_t{1}, std::size_t{2}, all / 2, all}) {
      const Written w = written(body, settings, failAt);
      EXPECT_EQ(w.error, "write error: No space left on device") << failAt << " of " << all;
      EXPECT_EQ(w.writes, failAt);
    }
  }
}

}  // namespace
}  // namespace tovi::output::testing
