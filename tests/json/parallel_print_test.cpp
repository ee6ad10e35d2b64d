#include "json/parallel_print.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "json/error.h"
#include "json/source_print.h"
#include "support/same_text.h"

namespace tovi::json {
namespace {

// The bytes written through a drain of blockBytes and left in the writer, and the error that
// ended the writing.
struct Printed {
  std::string out;
  std::string error;
};

template <class Print>
Printed printed(const std::string& text, std::size_t blockBytes, Print print) {
  Printed p;
  std::string block;
  Writer w(
      block, 2,
      [&p](std::string& full) {
        p.out += full;
        full.clear();
      },
      blockBytes);
  const Outline outline = Outline::read(text);
  try {
    print(w, outline);
  } catch (const std::exception& e) {
    p.error = e.what();
  }
  p.out += block;
  return p;
}

Printed serial(const std::string& text, std::size_t blockBytes = Writer::blockSize) {
  return printed(text, blockBytes, [](Writer& w, const Outline& o) { writeGenericSource(w, o, o.root()); });
}

Printed parallel(const std::string& text, const ParallelPrint& settings, std::size_t blockBytes = Writer::blockSize) {
  return printed(text, blockBytes,
                 [&](Writer& w, const Outline& o) { writeGenericSourceInParallel(w, o, o.root(), settings); });
}

// Every array handed to the workers, in chunks of a few items and blocks of a few bytes, so
// that chunk and block boundaries fall everywhere; and the default sizes.
const ParallelPrint settingsCases[] = {
    {1, 0, 1, 1},      // one item a chunk, a block at every piece, one worker
    {3, 0, 1, 1},      // three workers waiting for room behind the first chunk
    {3, 0, 7, 16},     // chunks of a few items
    {4, 0, 64, 4096},  // every chunk in one block
    {2, 40, 1, 1},     // only the larger arrays
    {4, 0, 1 << 18, 1 << 18},
};

std::string nestedObjects(std::size_t depth, const std::string& inner) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "{\"k\":";
  return text + inner + std::string(depth, '}');
}

// An object keyed by id, its members out of order, names with escapes and equal names.
std::string keyedMap(int members) {
  std::string text = "{";
  for (int i = 0; i < members; ++i) {
    const std::string n = std::to_string(i);
    text += '"';
    text += std::to_string(i * 7 % members);
    text += R"(": {"n": )";
    text += n;
    text += R"(, "b": [)";
    text += n;
    text += "]},";
  }
  text += R"("1\u0030": "the last 10", "\u00e9": {}, "5": [1]})";
  return text;
}

TEST(WriteGenericSourceInParallel, WritesWhatTheSerialWalkWrites) {
  const std::string texts[] = {
      // Objects whose members are split into chunks.
      keyedMap(200),
      "{\"data\": " + keyedMap(50) + ", \"total\": 1}",
      // No array, or nothing in it.
      "1",
      "\"s\"",
      "{}",
      "[]",
      " [ ] ",
      "[[]]",
      "[{}, [], {}, [[]], [{}]]",
      R"({"a":[],"b":{},"c":[[],[]]})",
      // Nested arrays, arrays beside arrays, scalars of every kind.
      "[1,2,3,4,5,6,7,8,9,10]",
      "[[1,2],[3,[4,5]],[],[[]],6]",
      R"({"x":[1,2],"y":[3,[4,[5,[6]]]],"z":"s","w":[{"a":[7]},{"b":[]}]})",
      "[null,true,false,-0,1.50,5.0,1e5,1E+2,2.5e-3,0.1234567890123456,1e21,9007199254740993,1e-400]",
      // Objects with duplicate names, names with escapes.
      R"([{"b":1,"a":2,"b":3},{"a":{"x":1,"x":[2,3]},"a":[{"y":1,"y":2}]},{"\u0062":1,"b":2}])",
      // Strings with escapes, the characters the writer escapes, bytes that are not UTF-8.
      R"(["\"\\\/\b\f\n\r\t","\u0000\u001f","<>&\u003c\u2028\u2029","\ud83d\ude00","\ud800"])",
      "[\"\xe2\x80\xa8\", \"\xff\xfe\", \"a\xc3\", {\"\xff\":1}]",
      // A text longer than a block, between short items.
      "[1,\"" + std::string(70000, 'a') + "<\\n\",2,[\"" + std::string(3000, 'b') + "\"]]",
      // Indents beyond the writer's line of blanks, inside the array and around it.
      "[" + std::string(200, '[') + "1,2" + std::string(200, ']') + ",3]",
      nestedObjects(150, "[1,[2,{\"a\":[3]}],\"x\",{}]"),
      // White space everywhere.
      " { \"a\" : [ 1 , { \"b\" : [ null , [ ] ] } , 2 ] , \"c\" : [ ] } ",
  };
  for (const ParallelPrint& settings : settingsCases) {
    for (const std::string& text : texts) {
      for (const std::size_t blockBytes : {std::size_t{1}, Writer::blockSize}) {
        const Printed want = serial(text);
        const Printed got = parallel(text, settings, blockBytes);
        EXPECT_EQ(got.error, "");
        EXPECT_SAME_TEXT(got.out, want.out)
            << settings.workers << "/" << settings.minArrayBytes << "/" << settings.chunkBytes << "/"
            << settings.blockBytes << " " << blockBytes << ": " << text.substr(0, 200);
      }
    }
  }
}

TEST(WriteGenericSourceInParallel, SerialWithoutWorkersOrBelowTheThreshold) {
  const std::string text = R"({"a":[1,[2,3]],"b":[{"c":[4]}]})";
  for (const ParallelPrint& settings : {ParallelPrint{0, 0, 1, 1}, ParallelPrint{4, 1 << 20, 1, 1}})
    EXPECT_EQ(parallel(text, settings).out, serial(text).out);
}

// A number beyond double fails to print (the program prints such a text through the tree):
// the error of a worker's walk reaches the caller after everything before the failing number.
TEST(WriteGenericSourceInParallel, RaisesAWorkersErrorAfterTheOutputBeforeIt) {
  std::string items;
  for (int i = 0; i < 50; ++i) items += i == 37 ? "{\"a\":[1,2e400]}," : "{\"a\":[" + std::to_string(i) + "]},";
  for (const std::string& text : {"{\"x\":[" + items + "0]}", "[2e400," + items + "0]"}) {
    const Printed want = serial(text);  // what it had written, undrained text too
    ASSERT_EQ(want.error, "unsupported value: +Inf");
    for (const ParallelPrint& settings : settingsCases) {
      for (const std::size_t blockBytes : {std::size_t{1}, Writer::blockSize}) {
        const Printed got = parallel(text, settings, blockBytes);
        EXPECT_EQ(got.error, want.error);
        EXPECT_SAME_TEXT(got.out, want.out)
            << settings.workers << "/" << settings.chunkBytes << "/" << settings.blockBytes;
      }
    }
  }
}

// A write that fails stops the workers: its error is the call's, and no thread is left.
TEST(WriteGenericSourceInParallel, AFailedWriteStopsTheWorkers) {
  std::string text = "[";
  for (int i = 0; i < 400; ++i) text += "{\"n\":" + std::to_string(i) + ",\"s\":\"" + std::string(40, 'x') + "\"},";
  text += "0]";
  const Outline outline = Outline::read(text);
  for (const ParallelPrint& settings : settingsCases) {
    // The writes of the whole text, then a failure at some of them.
    int all = 0;
    std::string block;
    Writer counted(
        block, 2, [&](std::string& full) { ++all, full.clear(); }, 64);
    writeGenericSourceInParallel(counted, outline, outline.root(), settings);
    for (const int failAt : {1, 2, all / 2, all}) {
      int writes = 0;
      Writer w(
          block, 2,
          [&](std::string& full) {
            if (++writes == failAt) throw std::runtime_error("write error: No space left on device");
            full.clear();
          },
          64);
      try {
        writeGenericSourceInParallel(w, outline, outline.root(), settings);
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "write error: No space left on device");
      }
      EXPECT_EQ(writes, failAt);
      block.clear();
    }
  }
}

// An object's members go to the workers in their sorted order, in chunks of up to chunkBytes
// of names and values, at least one member each.
TEST(WalkMembersInParallel, CutsTheSortedMembersIntoChunksInOrder) {
  const Outline outline = Outline::read(R"({"a": 1, "b": 22, "c": 333, "d": 4444, "e": 5})");
  std::vector<SortedMember> members;
  Outline::Cursor c = outline.children(outline.root());
  std::string_view key;
  SourceValue value;
  while (c.next(key, value)) members.push_back({key.substr(1, 1), value});
  struct Case {
    ParallelPrint settings;
    std::string chunks;
  };
  const Case cases[] = {
      {{3, 0, 1, 1}, "0:a 1:b 2:c 3:d 4:e "},
      {{2, 0, 5, 1}, "0:ab 1:cd 2:e "},  // a chunk ends at the member that reaches its size
      {{0, 0, 5, 1}, "0:ab 1:cd 2:e "},  // without workers, the same chunks in the calling thread
      {{4, 0, 1000, 1}, "0:abcde "},
  };
  for (const Case& k : cases) {
    std::string chunks;
    walkMembersInParallel(
        members, k.settings,
        [](std::size_t index, std::span<const SortedMember> chunk, std::string& block, const Writer::Drain&) {
          block += std::to_string(index) + ":";
          for (const SortedMember& m : chunk) block += m.name;
          block += ' ';
        },
        [&chunks](std::string& block) {
          chunks += block;
          block.clear();
        });
    EXPECT_EQ(chunks, k.chunks) << k.settings.workers << "/" << k.settings.chunkBytes;
  }
}

// A list's items go to the workers in chunks of up to chunkBytes of item text, at least one
// item each, the same chunks where no worker starts.
TEST(WalkItemsInParallel, CutsTheItemsIntoChunksInOrder) {
  const Outline outline = Outline::read("[1, 22, 333, 4444, 5]");
  struct Case {
    ParallelPrint settings;
    std::string chunks;
  };
  const Case cases[] = {
      {{3, 0, 0, 1}, "0:1 1:1 2:1 3:1 4:1 "},  // no size: one item a chunk
      {{2, 0, 6, 1}, "0:3 1:2 "},              // a chunk ends at the item whose text reaches its size
      {{0, 0, 6, 1}, "0:3 1:2 "},
      {{4, 0, 1000, 1}, "0:5 "},
  };
  for (const Case& k : cases) {
    std::string chunks;
    walkItemsInParallel(
        outline, outline.root(), k.settings,
        [](std::size_t index, Outline::Cursor, std::size_t count, std::string& block, const Writer::Drain&) {
          block += std::to_string(index) + ":" + std::to_string(count) + " ";
        },
        [&chunks](std::string& block) {
          chunks += block;
          block.clear();
        });
    EXPECT_EQ(chunks, k.chunks) << k.settings.workers << "/" << k.settings.chunkBytes;
  }
}

}  // namespace
}  // namespace tovi::json
