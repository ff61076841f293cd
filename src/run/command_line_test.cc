/*
 * Runs HandleCommandLine on a fake platform and checks the returned code, the options, the
 * directory entered and the text on both outputs. Tests that need captured text of one call alone
 * install a local fake for it, and put the fixture's fake back before they end.
 */
#include "run/command_line.h"

#include <string>
#include <vector>

#include "base/exit_codes.h"
#include "testing/fake_platform_fixture.h"

namespace logtally {
namespace {

class CommandLineTest : public FakePlatformTest {
 protected:
  // Puts the program's name in front, so the tests list only what a user types. The vector ends
  // with the call, but the options then point at string literals, which stay valid.
  int Handle(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "logtally");
    return HandleCommandLine(static_cast<int>(arguments.size()),
                             arguments.data(), options);
  }
  // Shared by the calls of one test, which lets a later call show that values of an earlier one
  // are cleared.
  RunOptions options;
};

TEST_F(CommandLineTest, NoArgumentGoesOnWithTheRun) {
  EXPECT_EQ(Handle({}), -1);
  EXPECT_EQ(options.directory, nullptr);
  EXPECT_FALSE(options.check);
  EXPECT_EQ(fake.changedDirectory, "");
  EXPECT_EQ(fake.Diagnostics(), "");
  EXPECT_EQ(fake.StandardOutput(), "");
}

TEST_F(CommandLineTest, DirectoryAndCheckGoOnWithTheRunInEitherOrder) {
  const std::vector<std::vector<const char*>> orders = {
      {"-C", "/srv/bbs", "--check"}, {"--check", "-C", "/srv/bbs"}};
  for (const auto& arguments : orders) {
    EXPECT_EQ(Handle(arguments), -1);
    EXPECT_TRUE(options.check);
    EXPECT_EQ(fake.changedDirectory, "/srv/bbs");
  }
  // Both earlier calls set a directory, so the null pointer below shows that the options start
  // afresh with each call.
  EXPECT_EQ(Handle({"--check"}), -1);
  EXPECT_EQ(options.directory, nullptr);
  EXPECT_EQ(fake.Diagnostics(), "");
}

TEST_F(CommandLineTest, HtmlAndJsonNameTheirFilesInAnyOrder) {
  EXPECT_EQ(Handle({"--json", "t.jsn", "-C", "/srv/bbs", "--html", "t.htm"}),
            -1);
  EXPECT_EQ(std::string(options.htmlFile), "t.htm");
  EXPECT_EQ(std::string(options.jsonFile), "t.jsn");
  EXPECT_EQ(fake.changedDirectory, "/srv/bbs");
  // A name that looks like an option is still the file's.
  EXPECT_EQ(Handle({"--html", "--check"}), -1);
  EXPECT_EQ(std::string(options.htmlFile), "--check");
  // The word was used up as the file's name, so it must not switch the check on as well.
  EXPECT_FALSE(options.check);
  EXPECT_EQ(options.jsonFile, nullptr);
  EXPECT_EQ(fake.Diagnostics(), "");
}

TEST_F(CommandLineTest, ADirectoryThatCannotBeEnteredEndsBeforeTheRun) {
  const struct {
    uint16_t error;
    const char* why;
  } cases[] = {
      {platform::kDosPathNotFound, "no such directory"},
      {platform::kDosAccessDenied, "access denied"},
      {platform::kDosFilenameExceedsRange,
       "the path is longer than the system allows"},
  };
  for (const auto& c : cases) {
    // A new fake for each case, so that the whole diagnostic text can be compared with the one
    // line expected.
    platform::FakePlatform local;
    platform::Install(&local);
    local.changeDirectoryError = c.error;
    EXPECT_EQ(Handle({"-C", "/no/board"}), kExitNoDirectory);
    EXPECT_EQ(local.Diagnostics(),
              std::string("logtally: -C \"/no/board\": ") + c.why + "\n");
  }
  // The last local fake is gone by now; the installed platform must be an object that still
  // exists.
  platform::Install(&fake);
}

TEST_F(CommandLineTest, AWrongArgumentIsNamedBeforeTheUsage) {
  struct Case {
    const char* what;
    std::vector<const char*> arguments;
    std::string firstLine;
  };
  // Each case gives the argument that must be named, which is not always the first: "--help extra"
  // blames "extra", while "-x --help" stops at "-x".
  const Case cases[] = {
      {"an unknown option",
       {"--frobnicate"},
       "logtally: unknown argument \"--frobnicate\"\n"},
      {"an empty argument", {""}, "logtally: unknown argument \"\"\n"},
      {"an unknown one before a known one",
       {"-x", "--help"},
       "logtally: unknown argument \"-x\"\n"},
      {"a second argument",
       {"--help", "extra"},
       "logtally: unexpected argument \"extra\"\n"},
      {"-C without a directory",
       {"-C"},
       "logtally: option -C needs a directory\n"},
      {"-C without a directory after --check",
       {"--check", "-C"},
       "logtally: option -C needs a directory\n"},
      {"a second -C",
       {"-C", "/srv/bbs", "-C", "/srv"},
       "logtally: unexpected argument \"-C\"\n"},
      {"a second --check",
       {"--check", "--check"},
       "logtally: unexpected argument \"--check\"\n"},
      {"--help after --check",
       {"--check", "--help"},
       "logtally: unexpected argument \"--help\"\n"},
      {"--html without a file",
       {"--check", "--html"},
       "logtally: unexpected argument \"--html\"\n"},
      {"a second --json",
       {"--json", "a.jsn", "--json", "b.jsn"},
       "logtally: unexpected argument \"--json\"\n"},
  };
  for (const Case& c : cases) {
    platform::FakePlatform local;
    platform::Install(&local);
    EXPECT_EQ(Handle(c.arguments), kExitUsage) << c.what;
    const std::string& err = local.Diagnostics();
    // Only the beginning is compared, since the usage follows; the next check asks for it after an
    // empty line.
    EXPECT_EQ(err.substr(0, c.firstLine.size()), c.firstLine) << c.what;
    EXPECT_NE(err.find("\n\nUsage: logtally [-C DIR] [--check]\n"),
              std::string::npos)
        << c.what;
    // A refusal must not mix its usage with output that a caller may be collecting.
    EXPECT_EQ(local.StandardOutput(), "") << c.what;
  }
  platform::Install(&fake);
}

TEST_F(CommandLineTest, TheHelpTellsOfTheBoardsRules) {
  EXPECT_EQ(Handle({"--help"}), 0);
  // Refers to the fixture's fake, so the text of `/?` is captured by another object and the two
  // can be compared.
  const std::string& help = fake.StandardOutput();
  platform::FakePlatform local;  // `/?` asks for the help as on DOS
  platform::Install(&local);
  EXPECT_EQ(Handle({"/?"}), 0);
  EXPECT_EQ(local.StandardOutput(), help);
  platform::Install(&fake);
  // The phrases are searched as they stand, so each has to lie within one line of the help;
  // wrapping the text differently can fail this test without a change of wording.
  for (const char* phrase :
       {"replaced whole", "CR LF, CR or LF", "backslash",
        "drive letter (C:) is refused", "above 32767 counts as",
        "[--html FILE] [--json FILE]", "replaced together with the bulletins",
        "below 1, no file is opened or read",
        "0 and 74 mean both bulletins were replaced"}) {
    EXPECT_NE(help.find(phrase), std::string::npos) << phrase;
  }
  // These words stand only in the paragraph for Windows.
  EXPECT_EQ(help.find("names a drive"), std::string::npos);
  EXPECT_EQ(fake.Diagnostics(), "");
}

TEST_F(CommandLineTest, TheHelpOnWindowsTellsThatDrivesArePlaces) {
  // Set before the call, because the paragraph is chosen while the help is being written.
  fake.drivesNamePlaces = true;
  EXPECT_EQ(Handle({"--help"}), 0);
  const std::string& help = fake.StandardOutput();
  // The last two phrases belong to the closing part and show that it still follows the paragraph
  // chosen for Windows.
  for (const char* phrase :
       {"a backslash or a slash", "letter (C:) names a drive",
        "(FILE_SHARE_READ) is read", "\nEnvironment:\n", "\n  77 "}) {
    EXPECT_NE(help.find(phrase), std::string::npos) << phrase;
  }
  // Only the POSIX paragraph says this, so finding it would mean that both were printed or the
  // wrong one.
  EXPECT_EQ(help.find("is refused"), std::string::npos);
}

}  // namespace
}  // namespace logtally
