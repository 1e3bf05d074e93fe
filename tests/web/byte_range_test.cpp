#include "web/byte_range.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using web::AnswerRange;
using web::RangeAnswer;

TEST(ByteRange, AnswersEachFormOfTheHeader) {
  struct Case {
    std::optional<std::string> header;
    int64_t size;
    RangeAnswer::Kind kind;
    int64_t first, length;
  };
  const Case cases[] = {
      {std::nullopt, 100, RangeAnswer::Whole, 0, 0},
      {"bytes=0-9", 100, RangeAnswer::Part, 0, 10},
      {"bytes=90-", 100, RangeAnswer::Part, 90, 10},
      {"bytes=95-500", 100, RangeAnswer::Part, 95, 5},    // the end is cut at the file's
      {"bytes=-30", 100, RangeAnswer::Part, 70, 30},
      {"bytes=-500", 100, RangeAnswer::Part, 0, 100},     // a suffix longer than the file
      {"bytes=100-", 100, RangeAnswer::Unsatisfiable, 0, 0},
      {"bytes=0-", 0, RangeAnswer::Unsatisfiable, 0, 0},  // nothing to send of an empty file
      {"bytes=-0", 100, RangeAnswer::Unsatisfiable, 0, 0},
      {"bytes=9-3", 100, RangeAnswer::Whole, 0, 0},       // malformed: ignored, as the RFC asks
      {"bytes=a-b", 100, RangeAnswer::Whole, 0, 0},
      {"bytes=+1-2", 100, RangeAnswer::Whole, 0, 0},
      {"items=0-9", 100, RangeAnswer::Whole, 0, 0},
      {"bytes=0-9,20-29", 100, RangeAnswer::Whole, 0, 0}, // a list: the file once
      {"bytes=99999999999999999999-", 100, RangeAnswer::Whole, 0, 0},
  };
  for (const Case& c : cases) {
    const RangeAnswer answer = AnswerRange(c.header, c.size);
    EXPECT_EQ(answer.kind, c.kind) << c.header.value_or("(none)");
    if (c.kind == RangeAnswer::Part) {
      EXPECT_EQ(answer.range.first, c.first) << *c.header;
      EXPECT_EQ(answer.range.length, c.length) << *c.header;
    }
  }
}

}  // namespace
