// The command line of the export's size, colour resolution and stretch, and of the window's
// scaling: what is taken, and what is refused with a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/options.h"

namespace {

bool Parse(std::vector<const char*> args, Options* o, std::string* error) {
  args.insert(args.begin(), "vexel");
  return ParseOptions(int(args.size()), const_cast<char**>(args.data()), o, error);
}

TEST(ExportOptions, TakesSizeChromaStretchAndScaling) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({"--render", "x.mp4", "--size", "1920x1080", "--chroma", "444", "--from", "79", "--to", "80:250"},
                    &o, &error))
      << error;
  EXPECT_EQ(o.width, 1920u);
  EXPECT_EQ(o.height, 1080u);
  EXPECT_TRUE(o.chroma444);
  EXPECT_TRUE(o.from.set);
  EXPECT_EQ(o.from.entry, 79u);
  EXPECT_EQ(o.from.ms, 0u);
  EXPECT_TRUE(o.to.set);
  EXPECT_EQ(o.to.entry, 80u);
  EXPECT_EQ(o.to.ms, 250u);

  Options d;
  ASSERT_TRUE(Parse({"--render", "x.mp4"}, &d, &error));
  EXPECT_EQ(d.width, 640u);
  EXPECT_EQ(d.height, 480u);
  EXPECT_FALSE(d.chroma444);
  EXPECT_FALSE(d.from.set || d.to.set);
  EXPECT_EQ(d.scaling, ScalingMode::Sharp);

  Options w;
  ASSERT_TRUE(Parse({"--window", "--scaling", "nearest"}, &w, &error));
  EXPECT_EQ(w.scaling, ScalingMode::Nearest);
}

TEST(ExportOptions, RefusesWhatCannotBeMeant) {
  // Each case with a piece of the message it must get, so that a case refused by some other
  // rule does not pass unnoticed.
  struct Case {
    std::vector<const char*> args;
    const char* says;
  };
  const std::vector<Case> bad = {
      {{"--render", "x.mp4", "--size", "1920"}, "--size wants WxH"},
      {{"--render", "x.mp4", "--size", "1921x1080"}, "--size wants WxH"},  // 4:2:0 video wants even sizes
      {{"--render", "x.mp4", "--size", "0x0"}, "--size wants WxH"},
      {{"--render", "x.mp4", "--size", "20000x1080"}, "--size wants WxH"},
      {{"--render", "x.mp4", "--size", "-2x4"}, "--size wants WxH"},
      {{"--render", "x.mp4", "--chroma", "422"}, "--chroma wants"},
      {{"--render", "x.mp4", "--from", "108"}, "--from wants ENTRY"},
      {{"--render", "x.mp4", "--from", "7:"}, "--from wants ENTRY"},
      {{"--render", "x.mp4", "--from", "x"}, "--from wants ENTRY"},
      {{"--render", "x.mp4", "--from", "80", "--to", "79"}, "--to must come after --from"},
      {{"--render", "x.mp4", "--from", "80:500", "--to", "80:500"}, "--to must come after --from"},
      {{"--frame", "9:700", "--out", "f.png", "--from", "9"}, "stretch of --render"},  // for --render only
      {{"--frame", "9", "--out", "f.png"}, "--frame wants ENTRY:MS"},
      {{"--frame", "108:0", "--out", "f.png"}, "--frame wants ENTRY:MS"},
      {{"--scaling", "bicubic"}, "--scaling wants"},
  };
  for (const Case& c : bad) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, &o, &error)) << c.args[c.args.size() - 1];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
