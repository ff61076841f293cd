// The HTML page and the JSON list, written beside the two bulletins in the
// same pass.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bulletin/bulletin_test_fixture.h"

namespace logtally::bulletin_test {
namespace {

const std::string kCyanSide = "<span class=\"c36\">\u2502 </span>";
const std::string kCyanRightSide = "<span class=\"c36\"> \u2502</span>\n";

std::string Yellow(std::string_view number) {
  return "<span class=\"c33\">" + std::string(number) + "</span>";
}

class WebFormatsTest : public BulletinTest {
 protected:
  void SetUp() override {
    // The base set-up runs first; binding the HTML and JSON files then adds them to the pass. The
    // stamp is fixed so that the expected texts can spell out the date.
    BulletinTest::SetUp();
    BindToMemory(HtmlBulletin());
    BindToMemory(JsonBulletin());
    SetBoard("Night Owl BBS");
    SetTodayStamp("12-27-91");
  }

  static void SetBoard(std::string_view name) {
    // A fresh record replaces the whole configuration, not just the name, so any other setting has
    // to be made after this call.
    ConfigRecord config;
    config.BoardName.Assign(name);
    SetConfig(config);
  }
};

TEST_F(WebFormatsTest, JsonListsTheCallersInBulletinOrderWithTheTotals) {
  SetBoard("The \"Owl\" \\ BBS");
  AddCaller("Ann Other", "Somewhere", 2, 30);
  // Code page 437 0x82 is e acute; control bytes are blanks as in the
  // bulletins; the blanks that fill a field are not the caller's.
  AddCaller("Jos\x82 \"JJ\"", "Back\x01slash\\", 1, 45);

  WriteAndClose();

  // The whole text is compared, so order, indents and the comma between callers count too. The
  // totals give all the minutes, 30 + 45 = 75, not split into hours.
  EXPECT_EQ(JsonText(),
            "{\n"
            "  \"board\": \"The \\\"Owl\\\" \\\\ BBS\",\n"
            "  \"date\": \"12-27-91\",\n"
            "  \"callers\": [\n"
            "    {\"name\": \"Ann Other\", \"place\": \"Somewhere\", "
            "\"calls\": 2, \"minutes\": 30},\n"
            "    {\"name\": \"Jos\u00e9 \\\"JJ\\\"\", \"place\": "
            "\"Back slash\\\\\", \"calls\": 1, \"minutes\": 45}\n"
            "  ],\n"
            "  \"totals\": {\"callers\": 2, \"calls\": 3, \"minutes\": 75}\n"
            "}\n");
}

TEST_F(WebFormatsTest, JsonOfTheFirstCallerHasNoCallersAndZeroTotals) {
  // No caller is added: the notice closes the bracket that the header opened and writes the zero
  // totals itself.
  SetFirstCaller(true);

  WriteAndClose();

  EXPECT_EQ(JsonText(),
            "{\n"
            "  \"board\": \"Night Owl BBS\",\n"
            "  \"date\": \"12-27-91\",\n"
            "  \"callers\": [],\n"
            "  \"totals\": {\"callers\": 0, \"calls\": 0, \"minutes\": 0}\n"
            "}\n");
}

TEST_F(WebFormatsTest, HtmlRowsAreTheAnsiRowsWithEscapedUtf8Text) {
  AddCaller("A<B & C", "Caf\x82", 1, 1);
  AddCaller("Lee Caller", "Elsewhere", 3, 60);

  WriteAndClose();

  const std::string& page = HtmlText();
  // Fields are filled by characters, not by bytes of the page: the name has 7 characters and takes
  // 18 blanks, the place has 4 and takes 21, each making 25.
  const std::string first = kCyanSide + "<span class=\"c37\">A&lt;B &amp; C" +
                            Blanks(18) + " Caf\u00e9" + Blanks(21) +
                            "  1 call      1 minute </span>" + kCyanRightSide;
  const std::string second = kCyanSide + "<span class=\"c36\">Lee Caller" +
                             Blanks(15) + " Elsewhere" + Blanks(16) +
                             "  3 calls    60 minutes</span>" + kCyanRightSide;
  std::string boxLine;
  // A blank, the 74 characters of a row and a blank make the 76 between the corners.
  for (int i = 0; i < 76; ++i) boxLine += "\u2500";
  // The totals are 1 + 3 = 4 calls and 1 + 60 = 61 minutes, told as 1 hour and 1 minute.
  const std::string expected =
      "<span class=\"c32\">" + Blanks(11) +
      "Here is a list of names who have called so far today!</span>\n"
      "<span class=\"c36\">\u250c" +
      boxLine + "\u2510</span>\n" + first + second +
      "<span class=\"c36\">\u2514" + boxLine +
      "\u2518</span>\n"
      "<span class=\"c32\">" +
      Blanks(6) + "There has been a total of " + Yellow("4") + " calls using " +
      Yellow("1") + " hour and " + Yellow("1") + " minute! </span>\n";
  EXPECT_NE(page.find("\n\n" + expected + "\n"), std::string::npos) << page;
}

TEST_F(WebFormatsTest, HtmlPageIsOneSelfContainedUtf8Document) {
  SetBoard("Tom & Jerry's <BBS>");
  SetFirstCaller(true);

  WriteAndClose();

  const std::string& page = HtmlText();
  // Searching back from position 0 can match only at the very start, so this checks how the page
  // begins.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n",
                       0),
            0u)
      << page;
  EXPECT_NE(page.find("<title>Today's callers to Tom &amp; Jerry's "
                      "&lt;BBS&gt;</title>\n"),
            std::string::npos);
  const std::string title =
      "<span class=\"c37\">L</span><span class=\"c36\">o</span>"
      "<span class=\"c35\">g</span><span class=\"c34\">t</span>"
      "<span class=\"c33\">a</span><span class=\"c32\">l</span>"
      "<span class=\"c31\">l</span><span class=\"c37\">y</span>";
  EXPECT_NE(page.find("<pre>" + Blanks(12) + title +
                      " 2.0 \u0393 12-27-91 <span class=\"c36\"> To Tom &amp; "
                      "Jerry's &lt;BBS&gt;</span>\n\n\n" +
                      Blanks(8) +
                      "<span class=\"c33 blink\">Congrats!  </span>"
                      "<span class=\"c32\">You are the first caller "
                      "today!</span>\n\n\n"),
            std::string::npos)
      << page;
  std::string footer = title;
  // The footer's blank lies inside the first letter's span. The first capital L is that letter,
  // since the markup before it is in lower case.
  footer.insert(footer.find('L'), " ");
  footer +=
      "<span class=\"c36\"> brought to you by </span><span class=\"c34\">" +
      kAuthor + " </span><span class=\"c36\">SysOp </span>" +
      "<span class=\"c34\">" + kBoard + "  </span><span class=\"c36\">" +
      kPhone + "</span>\n";
  const std::string end = footer + "</pre>\n</body>\n</html>\n";
  // Stops the test here if the page is shorter than its ending; the subtraction below would wrap
  // round and substr would throw.
  ASSERT_GE(page.size(), end.size());
  EXPECT_EQ(page.substr(page.size() - end.size()), end);
  // Nothing is run or fetched: no script, no address of another place.
  for (const char* absent : {"<script", "http", "url(", "@import", "src="}) {
    EXPECT_EQ(page.find(absent), std::string::npos) << absent;
  }
  for (char c : page) {
    // Bytes of UTF-8 above 0x7F are negative where char is signed, so they are compared as
    // unsigned.
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= ' ')
        << static_cast<int>(c);
  }
}

// The two bulletins come out the same whether the web formats are written
// beside them or not.
TEST_F(WebFormatsTest, BulletinsAreTheSameWithTheWebFormatsOrWithout) {
  AddCaller("Ann Other", "Somewhere", 2, 30);
  AddCaller("Pat Sample", "Anytown", 1, 12);
  WriteAndClose();
  const std::string plain = PlainText();
  const std::string ansi = AnsiText();
  // Had the first pass written no web formats, the comparison at the end would prove nothing.
  ASSERT_FALSE(HtmlText().empty());
  ASSERT_FALSE(JsonText().empty());

  // Every file is reset and only the two bulletins are bound again, so the second pass runs
  // without the web files. The callers are not added again: the pass uses those already in the
  // list.
  for (int kind = 0; kind < kBulletinKinds; ++kind) {
    BulletinFile(static_cast<BulletinKind>(kind)) = TextFile{};
  }
  BindToMemory(PlainBulletin());
  BindToMemory(AnsiBulletin());
  WriteAndClose();
  EXPECT_EQ(PlainText(), plain);
  EXPECT_EQ(AnsiText(), ansi);
}

}  // namespace
}  // namespace logtally::bulletin_test
