// The XML operations the notification dialogs share: header completion of
// service answers, finding or making elements, attributes; the portal's
// request and the users read from its answer.
#include <gtest/gtest.h>

#include "framework/OvNotify.h"
#include "framework/OvXml.h"

namespace {

// These two strings are what the completion puts in front of text that has no declaration and no
// document type; the document type declares the stdd entity.
const std::string Gb = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
const std::string Doctype = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";

TEST(CompleteXmlHeaderTest, PutsInFrontWhatTheTextLacks) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Completed;
  };
  // The cases below give the rules. A declaration without an encoding gets GB2312 before its
  // closing "?>". The document type is added only if none appears within the first 100 characters:
  // with 90 spaces, the one after them is not seen. Names match in any letter case, a byte-order
  // mark is dropped, and a declaration with no "?>" is left as it is. Bytes that are not valid
  // UTF-8 are kept, and so is a character cut off inside the declaration.
  const TCase Cases[] = {
      {"no declaration", "<Response/>", Gb + Doctype + "<Response/>"},
      {"a document type but no declaration", "<!DOCTYPE R><R/>", Gb + "<!DOCTYPE R><R/>"},
      {"a declaration without encoding", "<?xml version=\"1.0\"?><R/>",
       "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + Doctype + "<R/>"},
      {"a declaration with encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Doctype + "<R/>"},
      {"upper case and a line break", "<?XML version=\"1.0\" ENCODING=\"utf-8\"?>\r\n<!DOCTYPE R>\r\n<R/>",
       "<?XML version=\"1.0\" ENCODING=\"utf-8\"?>\r\n<!DOCTYPE R>\r\n<R/>"},
      {"a document type beyond the first 100 characters", "<?xml version=\"1.0\"?>" + std::string(90, ' ') + "<!DOCTYPE R><R/>",
       "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + Doctype + std::string(90, ' ') + "<!DOCTYPE R><R/>"},
      {"a byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><R/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Doctype + "<R/>"},
      {"a declaration never closed", "<?xml version=\"1.0\"", "<?xml version=\"1.0\""},
      {"empty", "", Gb + Doctype},
      {"bytes that are no UTF-8", "\xFF\xFE<R/>", Gb + Doctype + "\xFF\xFE<R/>"},
      {"a declaration cut inside a character", "<?xml version=\"1.0\"" + std::string(80, ' ') + "\xE4\xB8?><R/>",
       "<?xml version=\"1.0\"" + std::string(80, ' ') + "\xE4\xB8 encoding=\"GB2312\"?>" + Doctype + "<R/>"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(CompleteXmlHeader(C.Text), C.Completed);
  }
}

// What the completion adds must not stop a good answer from loading, and
// the declared entity stays as written.
TEST(CompleteXmlHeaderTest, CompletedAnswersLoad) {
  // The first answer uses &stdd; with no document type of its own, and it loads only because the
  // added declaration defines it.
  for (const std::string& Text : {std::string("<Response><Status code=\"0\" Description=\"a&stdd;b\"/></Response>"),
                                 std::string("<?xml version=\"1.0\"?><Response><Status code=\"0\"/></Response>"),
                                 std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response><Record><Field "
                                             "name=\"Id\" value=\"张\"/></Record><Status code=\"0\"/></Response>")}) {
    SCOPED_TRACE(Text);
    TXMLDocumentPtr Document = LoadXmlWithHeader(Text);
    ASSERT_FALSE(Document->ParseError().Failed()) << Document->ParseError().Reason;
    EXPECT_EQ(GetAttributeText(Document->SelectSingleNode("//Status[@code]"), "code"), "0");
  }
  // Text that is not XML still fails after completion, and LoadXmlText adds nothing, so an
  // unclosed root fails.
  EXPECT_TRUE(LoadXmlWithHeader("Internal Server Error")->ParseError().Failed());
  EXPECT_TRUE(LoadXmlText("<R>")->ParseError().Failed());
}

TEST(FindChildElementTest, FindsOrMakesTheElement) {
  TXMLDocumentPtr Document = LoadXmlText("<Root><R1 ID=\"a\"/><R2/></Root>");
  TXMLNode* Root = Document->DocumentElement();
  EXPECT_EQ(GetAttributeText(FindChildElement(Root, "R1", false), "ID"), "a");
  EXPECT_EQ(FindChildElement(Root, "R3", false), nullptr);
  // With the create flag, a missing element is appended after the existing children, and a second
  // call returns the same node instead of making another.
  TXMLNode* Made = FindChildElement(Root, "R3", true);
  ASSERT_NE(Made, nullptr);
  SetAttributeText(Made, "ID", "c<&>");
  EXPECT_EQ(FindChildElement(Root, "R3", true), Made) << "made once";
  EXPECT_EQ(Root->Xml(), "<Root><R1 ID=\"a\"/><R2/><R3 ID=\"c&lt;&amp;&gt;\"/></Root>");
  // A null parent yields null even when asked to create, and a missing attribute or a null node
  // reads as empty. An invalid element name throws EXMLDOMError.
  EXPECT_EQ(FindChildElement(nullptr, "R1", true), nullptr);
  EXPECT_EQ(GetAttributeText(nullptr, "ID"), "");
  EXPECT_EQ(GetAttributeText(Root, "missing"), "");
  EXPECT_THROW(FindChildElement(Root, "R[", true), EXMLDOMError);
}

TEST(PortalRequestTest, NamesUserCompanyAndLanguage) {
  struct TCase {
    std::string CodePage, Language;
  };
  // Code page 936 maps to zh_CN and 950 to zh_TW; every other code page, here 437 and 1252, gives
  // ch_US.
  for (const TCase& C : {TCase{"936", "zh_CN"}, TCase{"950", "zh_TW"}, TCase{"437", "ch_US"}, TCase{"1252", "ch_US"}}) {
    SCOPED_TRACE(C.CodePage);
    EXPECT_EQ(PortalUsersRequest("U01", "C01", C.CodePage),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request><Access><Authentication user=\"U01\" password=\"\"/>"
              "<Connection application=\"VEMORA\" source=\"\"/><Organization name=\"C01\"/><Locale language=\"" +
                  C.Language + "\"/></Access><RequestContent/></Request>");
  }
  // User and company are escaped as attribute text, so odd characters still give a request that
  // parses.
  const std::string Odd = PortalUsersRequest("A\"<&", "B'>", "936");
  EXPECT_NE(Odd.find("user=\"A&quot;&lt;&amp;\""), std::string::npos) << Odd;
  EXPECT_FALSE(LoadXmlText(Odd)->ParseError().Failed());
}

TEST(PortalUsersTest, ReadsTheRecordsInDocumentOrder) {
  TXMLDocumentPtr Answer = LoadXmlWithHeader(
      "<Response><Status code=\"0\" Description=\"\"/>"
      "<Record><Field name=\"Name\" value=\"王\"/><Field name=\"Id\" value=\"P2\"/></Record>"
      "<Group><Record><Field name=\"Id\" value=\"P1\"/></Record></Group>"
      "<Record><Field name=\"Name\" value=\"no number\"/></Record>"
      "<Record><Field name=\"Id\" value=\"P3\"/><Field name=\"Name\" value=\"A &amp; B\"/></Record></Response>");
  // Records are read wherever they sit, including inside Group, in document order. A record
  // without an Id is skipped, a missing Name reads as empty, and entities are decoded.
  EXPECT_EQ(ReadPortalUsers(*Answer),
            (std::vector<TPortalUser>{{"P2", "王"}, {"P1", ""}, {"P3", "A & B"}}));
}

}  // namespace
