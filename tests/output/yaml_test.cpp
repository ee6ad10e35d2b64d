/*
 * Checks the YAML output of answer bodies and typed records. Most cases run two ways, through
 * printRaw reading the text and through printThroughTree building a tree, and both must give the
 * same bytes. The cases cover when texts are quoted or escaped, natural key order, number forms,
 * nesting, the explicit form for long keys, the fallback to the body's text for numbers beyond a
 * double, and draining the writer in blocks. They also check that parallel walks match the serial
 * one, that running out of memory reports what was being printed, and that PyYAML reads the output
 * back as the same data.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <new>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "json/outline.h"
#include "json/parallel_print.h"
#include "output/answer.h"
#include "output/capture.h"
#include "output/print.h"
#include "output/yaml_source.h"
#include "output/yaml_writer.h"

namespace tovi::output::testing {
namespace {

// Reads the body text directly, without a tree.
std::string yaml(const std::string& body) {
  return capture([&](std::ostream& f) { printRaw(body, "yaml", f); });
}

// Shown::body prints the whole body through the parsed tree.
std::string yamlThroughTree(const std::string& body) {
  return capture([&](std::ostream& f) { printThroughTree(body, Shown::body, "yaml", f); });
}

// Each body as YAML, straight from its text and through its tree alike.
void expectYAML(const std::vector<std::pair<std::string, std::string>>& cases) {
  // Both paths must produce exactly the expected text, so any divergence between them fails.
  for (const auto& [body, want] : cases) {
    EXPECT_EQ(yaml(body), want) << body;
    EXPECT_EQ(yamlThroughTree(body), want) << body;
  }
}

TEST(YAML, TextsPlainWhereTheyReadBackAndQuotedWhereNot) {
  // Texts stay plain where they read back as the same text, like x:y without a space after the
  // colon or a#b without a space before the hash. They are quoted where a reader would see
  // something else: empty, number-like, boolean-like, date-like, a key and value, a comment, a
  // list dash, edge spaces, or a lone indicator such as ? or a quote.
  expectYAML({
      {R"(["abc", "a b", "x:y", "a#b", "-a", "\u00e9\u65e5", "\u00a0", "a\\b", "---", "== "])",
       "- abc\n- a b\n- x:y\n- a#b\n- -a\n- \xc3\xa9\xe6\x97\xa5\n- \xc2\xa0\n- a\\b\n- ---\n- \"== \"\n"},
      {R"(["", "730", "on", "y", "=", "-0x1f", "2024-01-02", "a: b", "a #b", "- a", "#x", " x", "x ", "?", "'"])",
       "- \"\"\n- \"730\"\n- \"on\"\n- \"y\"\n- \"=\"\n- \"-0x1f\"\n- \"2024-01-02\"\n- \"a: b\"\n- \"a #b\"\n"
       "- \"- a\"\n- \"#x\"\n- \" x\"\n- \"x \"\n- \"?\"\n- \"'\"\n"},
      // Document markers only where a line starts with them.
      {R"("---")", "\"---\"\n"},
      {R"("... a")", "\"... a\"\n"},
      {R"({"---": 1, "--- a": 2, "b": {"--- a": 3}})", "---: 1\n\"--- a\": 2\nb:\n  --- a: 3\n"},
  });
}

TEST(YAML, ControlsSeparatorsAndNonCharactersEscaped) {
  expectYAML({
      {R"(["\t\n\r\b\f\"", "\u0001\u001b[2J", "a\rb", "a\u007fb", "\u0080\u0085\u009f", "\u00a0x\u00a0 ", "\ufeffx"])",
       "- \"\\t\\n\\r\\b\\f\\\"\"\n- \"\\x01\\x1b[2J\"\n- \"a\\rb\"\n- \"a\\x7fb\"\n- \"\\x80\\x85\\x9f\"\n"
       "- \"\\xa0x\\xa0 \"\n- \"\\ufeffx\"\n"},
      {R"(["a\u2028b", "a\u2029b", "a\ufffeb", "a\uffffb", "a\ufffdb"])",
       "- \"a\\u2028b\"\n- \"a\\u2029b\"\n- \"a\\ufffeb\"\n- \"a\\uffffb\"\n- a\xef\xbf\xbd"
       "b\n"},
      // Sent raw, not escaped, they are escaped all the same; keys too.
      {"{\"k\\u0085\": \"a\x7f\xc2\x85\xe2\x80\xa8\"}", "\"k\\x85\": \"a\\x7f\\x85\\u2028\"\n"},
  });
}

TEST(YAML, KeysInNaturalOrderTheLastOfEqualKeysCounting) {
  // Natural order sorts runs of digits by value, so a9b precedes a10b and layer2 precedes layer10,
  // and it puts a01 before a1 and uppercase before lowercase. The accented key sorts last. The key
  // 1 is quoted because it would read as a number, and the repeated b keeps its last value, 15.
  expectYAML({
      {R"({"layer10": 1, "layer2": 2, "b": 3, "B": 4, "a": 5, "a1": 6, "a01": 7, "_": 8, "1": 9, "\u00e9": 10,
           "a10b": 11, "a9b": 12, "ab": 13, "a-b": 14, "b": 15})",
       "_: 8\n\"1\": 9\nB: 4\na: 5\na-b: 14\na01: 7\na1: 6\na9b: 12\na10b: 11\nab: 13\nb: 15\nlayer2: 2\nlayer10: 1\n"
       "\xc3\xa9: 10\n"},
  });
}

TEST(YAML, NumbersInTheirShortestForm) {
  // 999999 stays as written while 1234567 becomes 1.234567e+06 and 1000000 becomes 1e+06; -0.0
  // keeps its sign and 1E2 becomes 100.
  expectYAML({
      {"[0, -0.0, 730, 1234567, 123456, 999999, 1000000, 2.5, 1e21, 1e-7, 0.0001, 0.00001, 12.50, 1E2]",
       "- 0\n- -0\n- 730\n- 1.234567e+06\n- 123456\n- 999999\n- 1e+06\n- 2.5\n- 1e+21\n- 1e-07\n- 0.0001\n"
       "- 1e-05\n- 12.5\n- 100\n"},
      // Integers that a double would change stand as they are.
      {"[18446744073709551621, 76561198012345679, -1180591620717411303424, 1e-400]",
       "- 18446744073709551621\n- 76561198012345679\n- -1.1805916207174113e+21\n- 0\n"},
      {"[true, false, null]", "- true\n- false\n- null\n"},
  });
}

TEST(YAML, CollectionsEmptyAndNested) {
  // Empty collections are written inline. A list item that is itself a list is a lone dash with
  // its items indented two spaces deeper. A list item that is a map starts its first key on the
  // dash line.
  expectYAML({
      {"{}", "{}\n"},
      {"[]", "[]\n"},
      {R"("x")", "x\n"},
      {"730", "730\n"},
      {R"([[1, [2, []]], [], {}, {"x": [1]}, [{"y": 1, "z": {"w": [[]]}}]])",
       "-\n  - 1\n  -\n    - 2\n    - []\n- []\n- {}\n- x:\n    - 1\n-\n  - \"y\": 1\n    z:\n      w:\n        - "
       "[]\n"},
      {R"({"b": {"c": {"d": [{}]}}, "a": {"e": {}, "f": []}})", "a:\n  e: {}\n  f: []\nb:\n  c:\n    d:\n      - {}\n"},
  });
}

TEST(YAML, KeysTooLongForTheirLineTakeTheExplicitForm) {
  // 1024 characters is the longest key written inline; 1025 takes the explicit form, "? key" and
  // then ": value", with a nested list or map starting on the colon line.
  const std::string k1024(1024, 'k'), k1025(1025, 'k');
  std::string controls, escaped;
  for (int i = 0; i < 255; ++i) {
    controls += "\\u0001";
    escaped += "\\x01";
  }
  expectYAML({
      {"{\"" + k1024 + "\": 1}", k1024 + ": 1\n"},
      {"{\"" + k1025 + "\": 1}", "? " + k1025 + "\n: 1\n"},
      {"{\"" + k1025 + "\": [1, 2]}", "? " + k1025 + "\n: - 1\n  - 2\n"},
      {"[{\"b\": 2, \"" + k1025 + "\": {\"x\": [1]}}]", "- b: 2\n  ? " + k1025 + "\n  : x:\n      - 1\n"},
      // 255 controls are 1,022 characters as written: with the quotes, 1,024.
      {"{\"" + controls + "\": 1}", "\"" + escaped + "\": 1\n"},
      {"{\"" + controls + "\\u0001\": {}}", "? \"" + escaped + "\\x01\"\n: {}\n"},
  });
}

TEST(YAML, ANumberBeyondDoubleShowsTheTextWithItsControlsEscaped) {
  const std::string body = "{\"x\": 1e400, \"s\": \"a\x7f\xc2\x9b\\u0001\"}";
  EXPECT_EQ(yaml(body), "{\"x\": 1e400, \"s\": \"a\\u007f\\u009b\\u0001\"}\n");
  EXPECT_EQ(yamlThroughTree(body), yaml(body));
  EXPECT_EQ(capture([&](std::ostream& f) { printAnswer("{\"data\": [1e400, \"\x7f\"]}", "yaml", f); }),
            "[1e400, \"\\u007f\"]\n");
}

TEST(YAML, BlocksOfAnySizeGiveTheSameText) {
  // The same sequence of calls is replayed into writers with different block sizes, and the bytes
  // must not depend on where the blocks are cut.
  const auto write = [](YamlWriter& w) {
    w.beginMap(false);
    for (int i = 0; i < 50; ++i) {
      w.key("key" + std::to_string(i));
      w.beginSeq(false);
      w.text("a: b");
      w.number("1234567");
      w.beginMap(true);
      w.endMap();
      w.endSeq();
    }
    w.endMap();
    w.end();
  };
  std::string whole;
  YamlWriter one(whole);
  write(one);
  // The single writer without a drain keeps everything in whole, giving the reference text.
  for (const std::size_t blockBytes : {1, 7, 100}) {
    std::string drained, block;
    YamlWriter w(
        block,
        [&](std::string& full) {
          // The drain is called only once the block holds at least blockBytes; what is left at the
          // end stays in block, so drained plus block must equal whole.
          EXPECT_GE(full.size(), blockBytes);
          drained += full;
          full.clear();
        },
        blockBytes);
    write(w);
    EXPECT_EQ(drained + block, whole) << blockBytes;
  }
}

// The YAML of v walked with settings, handed out in blocks.
std::string yamlWalked(const json::Outline& outline, const json::SourceValue& v, const json::ParallelPrint& settings) {
  // Each drained block is appended and then cleared, so the writer starts the next block empty;
  // block keeps whatever was not drained.
  std::string drained, block;
  YamlWriter w(block, [&](std::string& full) {
    drained += full;
    full.clear();
  });
  writeYamlSource(w, outline, v, settings);
  // end is called after the walk, before drained and block are joined.
  w.end();
  return drained + block;
}

TEST(YAML, ListsWalkedByTheWorkersGiveTheSerialBytes) {
  std::string items;
  for (int i = 0; i < 200; ++i) {
    // The items mix nested maps and lists, empty ones, a text needing quotes, a line separator and
    // a boolean-like word, so that chunks cut through every kind of output.
    items += i % 4 == 0   ? R"({"b": [1, {"c": [[], [2, "x: y"]]}], "a": "\u2028"},)"
             : i % 4 == 1 ? R"([[1, 2], {"k": []}, "on"],)"
             : i % 4 == 2 ? R"("text",)"
                          : R"({},)";
  }
  // The list stands at the top level, as a map value followed by another key, and twice, nested
  // inside a list.
  for (const std::string& body : {"[" + items + "0]", R"({"list": [)" + items + R"(0], "z": 1})",
                                  "[[" + items + "0], {\"k\": [" + items + "1]}]"}) {
    const json::Outline outline = json::Outline::read(body);
    // All zeros is the serial walk, the baseline for the tree and for every parallel setting.
    const std::string serial = yamlWalked(outline, outline.root(), {0, 0, 0, 0});
    EXPECT_EQ(serial, yamlThroughTree(body));
    // The fields are workers, minArrayBytes, chunkBytes and blockBytes, from one-byte chunks and
    // blocks up to larger pieces.
    for (const json::ParallelPrint settings :
         {json::ParallelPrint{1, 0, 1, 1}, json::ParallelPrint{3, 16, 7, 16}, json::ParallelPrint{4, 64, 256, 4096}})
      EXPECT_EQ(yamlWalked(outline, outline.root(), settings), serial)
          << settings.workers << " workers, chunks of " << settings.chunkBytes;
  }
}

// The extra member is marked omitEmpty, so a record with an empty Raw prints only count and name.
struct Record {
  std::string name;
  std::int64_t count = 0;
  json::Raw extra;
  static constexpr char typeName[] = "types.Record";
  static constexpr auto fields =
      std::make_tuple(json::field("name", &Record::name), json::field("count", &Record::count),
                      json::field("extra", &Record::extra, json::omitEmpty));
};

TEST(YAML, TypedRecordsGoThroughTheSameWriter) {
  // Record members go through the same YAML rules as answers: sorted keys, 1234567 as
  // 1.234567e+06, the raw 0x7f byte escaped, the line separator and "on" quoted.
  const std::pair<Record, std::string> cases[] = {
      {{"a\x7f"
        "b",
        1234567, json::Raw{R"({"layer10": [], "layer2": {"\u2028": "on"}})"}},
       "count: 1.234567e+06\nextra:\n  layer2:\n    \"\\u2028\": \"on\"\n  layer10: []\nname: \"a\\x7fb\"\n"},
      {{"", 0, {}}, "count: 0\nname: \"\"\n"},
  };
  for (const auto& [record, want] : cases)
    EXPECT_EQ(capture([&](std::ostream& f) { print(record, "yaml", f); }), want) << record.name;
  try {
    // A Raw holding a number beyond a double cannot be rewritten for YAML, so a typed record
    // throws instead of falling back to text; only the message prefix is checked.
    capture([&](std::ostream& f) { print(Record{"x", 1, json::Raw{"[1e400]"}}, "yaml", f); });
    ADD_FAILURE();
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("failed to reserialize for yaml: ", 0), 0u) << e.what();
  }
}

// A stream whose every write finds no memory.
class NoMemoryBuffer : public std::streambuf {
 protected:
  // Both output paths of the buffer throw, so the first write from either printer fails.
  std::streamsize xsputn(const char*, std::streamsize) override { throw std::bad_alloc(); }
  int_type overflow(int_type) override { throw std::bad_alloc(); }
};

TEST(YAML, RunningOutOfMemorySaysWhatWasPrinted) {
  const std::pair<std::function<void(std::ostream&)>, std::string> cases[] = {
      {[](std::ostream& out) { printRaw(R"({"a": [1, 2]})", "yaml", out); },
       "out of memory while printing the answer as YAML"},
      {[](std::ostream& out) {
         print(Record{"x", 1, {}}, "yaml", out);
       },
       "out of memory while printing types.Record as YAML"},
  };
  for (const auto& [print, want] : cases) {
    NoMemoryBuffer buffer;
    std::ostream out(&buffer);
    out.exceptions(std::ios::badbit);  // the buffer's own exception comes through
    try {
      print(out);
      ADD_FAILURE() << want;
    } catch (const errors::Error& e) {
      // bad_alloc becomes errors::Error naming what was printed: "the answer" for printRaw and the
      // record's typeName for print.
      EXPECT_EQ(std::string(e.what()), want);
    }
  }
}

// Reads the YAML back with PyYAML's loaders (the C one where built) and compares every text,
// key and value, with the JSON's: exit status 0 when all are equal, 77 without PyYAML.
constexpr const char* kReadBack = R"(
import json, sys
try:
    import yaml
except ImportError:
    sys.exit(77)
folder = sys.argv[1]
want = json.load(open(folder + "/doc.json", encoding="utf-8"))
text = open(folder + "/doc.yaml", encoding="utf-8").read()
def same(a, b):
    if isinstance(a, dict):
        return isinstance(b, dict) and set(a) == set(b) and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return isinstance(b, list) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b and type(a) == type(b)
loaders = [yaml.SafeLoader] + ([yaml.CSafeLoader] if hasattr(yaml, "CSafeLoader") else [])
sys.exit(0 if all(same(want, yaml.load(text, Loader=l)) for l in loaders) else 1)
)";

// The JSON string tokens of texts that YAML readers would take for something else, each
// alone, between letters and at either end.
std::vector<std::string> hostileTexts() {
  // Each of these reads back as a number, an empty value, a document marker, a key and value, a
  // comment or a list item unless it is quoted.
  std::vector<std::string> texts = {R"("")",      R"("730")",   R"("=")",    R"("-0x1f")", R"("---")",
                                    R"("--- a")", R"("... a")", R"("a: b")", R"("a #b")",  R"("- a")"};
  // The 19 escapes and characters each appear alone, between letters, at the start and at the end,
  // adding 76 texts.
  for (const std::string c : {"\\r", "\\n", "\\t", "\\u0001", "\\u007f", "\\u0085", "\\u0080", "\\u009f", "\\u00a0",
                              "\\u2028", "\\u2029", "\\ufeff", "\\ufffe", "\\uffff", "\\\"", "\\\\", "#", ":", " "}) {
    for (const std::string& form : {c, "a" + c + "b", c + "a", "a" + c}) texts.push_back('"' + form + '"');
  }
  std::string longKey = "\"";
  // 300 controls, each escaped as \x01, exceed the 1024-character key limit, so the read-back also
  // checks the explicit key form.
  for (int i = 0; i < 300; ++i) longKey += "\\u0001";
  texts.push_back(longKey + '"');
  return texts;
}

TEST(YAML, ReadsBackAsTheSameTextsInPyYAML) {
  // Skips when python3 is missing or cannot import yaml.
  if (std::system("python3 -c 'import yaml' 2>/dev/null") != 0) GTEST_SKIP() << "python3 with PyYAML not found";
  // Every text as a top-level key, as a nested key and as a value.
  std::string body = "{";
  for (const std::string& text : hostileTexts()) {
    if (body.size() > 1) body += ", ";
    // Each text is used as a top-level key, as a nested key and as a list value.
    body += text + ": {" + text + ": [" + text + "]}";
  }
  body += "}";
  const char* tmp = std::getenv("TMPDIR");
  // Uses TMPDIR unless it is unset or empty, falling back to /tmp; mkdtemp replaces the XXXXXX in
  // the buffer in place.
  std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/yaml_read_back.XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::ofstream(folder + "/doc.json") << body;
  std::ofstream(folder + "/doc.yaml") << yaml(body);
  std::ofstream(folder + "/read_back.py") << kReadBack;
  // The script exits 0 when every loader returns data equal to the JSON, 1 when any differs and 77
  // when yaml cannot be imported.
  const int status = std::system(("python3 " + folder + "/read_back.py " + folder).c_str());
  // The files and folder are removed before the assertions, so a failing check leaves nothing
  // behind.
  for (const char* name : {"/doc.json", "/doc.yaml", "/read_back.py"}) std::remove((folder + name).c_str());
  rmdir(folder.c_str());
  // WEXITSTATUS means something only when the process exited normally.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "PyYAML not found";
  // On a mismatch the YAML is printed to show what the loaders read.
  EXPECT_EQ(WEXITSTATUS(status), 0) << yaml(body);
}

}  // namespace
}  // namespace tovi::output::testing
