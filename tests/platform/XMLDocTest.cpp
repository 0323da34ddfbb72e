/*
 * Tests the XML document wrapper made by CoDOMDocument::Create: loading from text or files, XPath
 * selection, building and editing trees, and writing back through Xml or Save. Most tests load
 * through Loaded, which reports the parser's reason on failure. Selected nodes are then compared
 * by pointer, since a node keeps one wrapper however it is reached, and written text is compared
 * as an exact string. Load failures are read from ParseError (Reason, Line, LinePos, Url), while
 * bad selections and illegal tree building raise EXMLDOMError. File tests write into a temporary
 * folder and read the bytes back with ReadBytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/CodePage.h"
#include "platform/xml/XMLDoc.h"
#include "tests/platform/TestSupport.h"

namespace {

// The declaration is 39 characters long, so a text holding only it fails at column 40 in the
// malformed-text cases.
const std::string GbDeclaration = R"(<?xml version="1.0" encoding="GB2312"?>)";

// EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros only work in functions
// returning void; after a failed load the document is still returned, so the caller's own checks
// fail too.
TXMLDocumentPtr Loaded(const std::string& Text) {
  TXMLDocumentPtr Doc = CoDOMDocument::Create();
  EXPECT_TRUE(Doc->LoadXML(Text)) << Doc->ParseError().Reason;
  return Doc;
}

// Binary mode stops newline translation, so the saved file can be compared byte for byte with the
// expected UTF-8 text.
std::string ReadBytes(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::stringstream Bytes;
  Bytes << In.rdbuf();
  return Bytes.str();
}

}  // namespace

// A recipients list is read, a recipient changed and one added, and the text
// written back keeps its declaration.
TEST(XMLDocTest, RecipientsListIsChangedAndWrittenBackWithItsDeclaration) {
  auto Doc = Loaded(GbDeclaration + R"(<Root><R1 ID="u01" Name="张三" Type="5" Msg="YNN"/></Root>)");
  TXMLNode* Root = Doc->DocumentElement();
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(Root->NodeName(), "Root");
  TXMLNode* R1 = Root->SelectSingleNode("R1");
  ASSERT_NE(R1, nullptr);
  EXPECT_EQ(R1->GetAttribute("Name"), "张三");
  EXPECT_EQ(R1->GetAttribute("Mob"), "");
  EXPECT_FALSE(R1->HasAttribute("Mob"));
  // Changing an existing attribute keeps its place, so Msg stays after Type in Expected; a new
  // attribute such as Mob goes after the last one.
  R1->SetAttribute("Msg", "YYN");
  R1->SetAttribute("Mob", "139");

  // The document creates the element but leaves it detached until AppendChild; attributes set
  // before and after attaching both appear in the output.
  TXMLNode* R3 = Doc->CreateElement("R3");
  EXPECT_EQ(R3->ParentNode(), nullptr);
  R3->SetAttribute("ID", "u03");
  EXPECT_EQ(Root->AppendChild(R3), R3);
  // The embedded double quotes must be written as &quot; inside the double-quoted value, as
  // Expected shows.
  R3->SetAttribute("Name", "李\"四\"");
  EXPECT_EQ(R3->ParentNode(), Root);
  EXPECT_EQ(Root->SelectSingleNode("R3"), R3);

  const std::string Expected = GbDeclaration +
                               R"(<Root><R1 ID="u01" Name="张三" Type="5" Msg="YYN" Mob="139"/>)"
                               R"(<R3 ID="u03" Name="李&quot;四&quot;"/></Root>)";
  EXPECT_EQ(Doc->Xml(), Expected);
  // The element's own Xml carries no declaration, so the prefix is added to match the document's
  // output.
  EXPECT_EQ(GbDeclaration + Root->Xml(), Expected);
  // What was written reads back the same.
  EXPECT_EQ(Loaded(Doc->Xml())->Xml(), Expected);
}

// The parts of an alert definition, as the batch form takes them.
TEST(XMLDocTest, AlertDefinitionGivesItsReceiverAndTitle) {
  auto Doc = Loaded(R"(<MD007><Receiver><R1 ID="a" Msg="YNN"/></Receiver><Title Value="到货提醒"/></MD007>)");
  // Xml on an inner element writes only its subtree, without the declaration or any surrounding
  // tags.
  TXMLNode* Receiver = Doc->SelectSingleNode("//MD007/Receiver");
  ASSERT_NE(Receiver, nullptr);
  EXPECT_EQ(Receiver->Xml(), R"(<Receiver><R1 ID="a" Msg="YNN"/></Receiver>)");
  // Selecting an attribute gives an attribute node, and its Text is the attribute's value.
  TXMLNode* Title = Doc->SelectSingleNode("//MD007/Title/@Value");
  ASSERT_NE(Title, nullptr);
  EXPECT_EQ(Title->NodeType(), ntAttribute);
  EXPECT_EQ(Title->Text(), "到货提醒");
  // A path that matches nothing yields nullptr, not an exception.
  EXPECT_EQ(Doc->SelectSingleNode("//MD007/Missing/@Value"), nullptr);
}

// A portal answer with the header the notification dialog puts in front:
// the entity it declares is never expanded, and the records read in order.
TEST(XMLDocTest, PortalAnswerWithEntityDeclarationIsRead) {
  // The header declares stdd, but the reference in Description stays literal, as checked below.
  auto Doc = Loaded(GbDeclaration + R"(<!DOCTYPE SC[<!ENTITY stdd "&amp;stdd;">]>)"
                                    R"(<Response><Status code="0" Description="ok &stdd;"/>)"
                                    R"(<Record><Field name="Id" value="P1"/><Field name="Name" value="王五"/></Record>)"
                                    R"(<Record><Field name="Name" value="赵六"/><Field name="Id" value="P2"/></Record>)"
                                    R"(</Response>)");
  // A descendant path starting from the document element still searches the whole document; the
  // predicate only asks that code exist.
  TXMLNode* Status = Doc->DocumentElement()->SelectSingleNode("//Status[@code]");
  ASSERT_NE(Status, nullptr);
  EXPECT_EQ(Status->GetAttribute("code"), "0");
  EXPECT_EQ(Status->GetAttribute("Description"), "ok &stdd;");
  std::vector<std::pair<std::string, std::string>> Users;
  // The two records list their Field children in opposite orders, so selecting by name rather than
  // by position is what pairs each Id with its Name.
  for (TXMLNode* Record : Doc->SelectNodes("//Record"))
    Users.emplace_back(Record->SelectSingleNode("Field[@name='Id']")->GetAttribute("value"),
                       Record->SelectSingleNode("Field[@name='Name']")->GetAttribute("value"));
  EXPECT_EQ(Users, (std::vector<std::pair<std::string, std::string>>{{"P1", "王五"}, {"P2", "赵六"}}));
  const std::string Header = GbDeclaration + R"(<!DOCTYPE SC[<!ENTITY stdd "&amp;stdd;">]>)";
  // The declaration and the DOCTYPE are written back unchanged at the front of the output.
  EXPECT_EQ(Doc->Xml().substr(0, Header.size()), Header);
}

// A language file: elements named after components anywhere in the
// document, attributes in document order, message texts.
TEST(XMLDocTest, LanguageFileGivesComponentsAttributesAndMessages) {
  auto Doc = Loaded(GbDeclaration + "\r\n<frmX Caption=\"窗体\">\r\n  <pnl><btnOk Caption=\"OK\" Hint=\"确定\"/></pnl>\r\n"
                                    "  <sErr Msg=\"出错\"/>\r\n  <btnOk Caption=\"second\"/>\r\n</frmX>\r\n");
  // In document order the first btnOk is the one nested in pnl, with Hint, not the later one whose
  // Caption is "second".
  TXMLNode* Button = Doc->SelectSingleNode("//btnOk");
  ASSERT_NE(Button, nullptr);
  std::vector<std::string> Names, Values;
  for (TXMLNode* A : Button->Attributes()) {
    Names.push_back(A->NodeName());
    Values.push_back(A->Text());
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"Caption", "Hint"}));
  EXPECT_EQ(Values, (std::vector<std::string>{"OK", "确定"}));
  EXPECT_EQ(Doc->DocumentElement()->GetAttribute("Caption"), "窗体");
  EXPECT_EQ(Doc->SelectSingleNode("//sErr/@Msg")->Text(), "出错");
  // Only sErr has Msg, so the same attribute under btnOk selects nothing.
  EXPECT_EQ(Doc->SelectSingleNode("//btnOk/@Msg"), nullptr);
  // One wrapper per node, however it is reached.
  EXPECT_EQ(Doc->SelectNodes("//btnOk").front(), Button);
  // Navigating from frmX through pnl to its first child yields the same pointer as the selection
  // did.
  EXPECT_EQ(Doc->DocumentElement()->FirstChild()->FirstChild(), Button);
  // Blank text between elements is not kept as nodes.
  EXPECT_EQ(Doc->DocumentElement()->ChildNodes().size(), 3u);
}

// Line and LinePos count from 1. In "<a><b></a>", column 9 is the name inside the mismatched end
// tag. "<a>x" puts the NUL at column 5, and in "<a x=1/>" the unquoted value starts at column 6.
TEST(XMLDocTest, MalformedTextsReportReasonAndPlace) {
  struct TCase {
    const char* Name;
    std::string Text;
    int Line;
    int LinePos;
  };
  const TCase Cases[] = {
      {"unclosed element", "<a><b></a>", 1, 9},
      {"end tag on the second line", "<a>\n  <b></c>\n</a>", 2, 8},
      {"attribute without quotes", "<a x=1/>", 1, 6},
      {"two top elements", "<a/>\n<b/>", 2, 2},
      {"text before the element", "lead<a/>", 1, 1},
      {"empty text", "", 1, 1},
      {"only a declaration", GbDeclaration, 1, 40},
      {"byte that is no UTF-8", "<a>\xB2\xE2</a>", 1, 4},
      {"NUL character", std::string("<a>x\0y</a>", 10), 1, 5},
      {"text after the element", "<a/>tail", 1, 5},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TXMLDocumentPtr Doc = CoDOMDocument::Create();
    // A document is loaded first so that the checks after the failure show a failed load discards
    // the earlier tree.
    Doc->LoadXML("<old/>");
    EXPECT_FALSE(Doc->LoadXML(C.Text));
    const TXMLParseError& Error = Doc->ParseError();
    EXPECT_TRUE(Error.Failed());
    EXPECT_NE(Error.Reason, "");
    EXPECT_EQ(Error.Line, C.Line);
    EXPECT_EQ(Error.LinePos, C.LinePos);
    // The document is left empty.
    EXPECT_EQ(Doc->DocumentElement(), nullptr);
    EXPECT_EQ(Doc->Xml(), "");
  }
}

TEST(XMLDocTest, SelectionsThatDoNotParseOrGiveNoNodesRaise) {
  auto Doc = Loaded("<a><b/></a>");
  // "//[" and "b[@" do not parse and "" is empty. count(//b) and string(/a) parse, but they give a
  // number and a string, not nodes. Each of them raises in both calls.
  for (const char* XPath : {"//[", "b[@", "count(//b)", "", "string(/a)"}) {
    SCOPED_TRACE(XPath);
    EXPECT_THROW(Doc->SelectSingleNode(XPath), EXMLDOMError);
    EXPECT_THROW(Doc->SelectNodes(XPath), EXMLDOMError);
  }
  // A valid path with no match is no error: nullptr and an empty list.
  EXPECT_EQ(Doc->SelectSingleNode("//c"), nullptr);
  EXPECT_TRUE(Doc->SelectNodes("//c").empty());
}

// Nothing a document declares is fetched or expanded, so neither a file nor
// a growing expansion can be brought in.
TEST(XMLDocTest, DeclaredEntitiesAreNeverExpanded) {
  // One external entity and two nested internal ones; b would grow to sixteen references to x if
  // expanded.
  auto Doc = Loaded(R"(<!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">)"
                    R"(<!ENTITY a "&x;&x;&x;&x;"><!ENTITY b "&a;&a;&a;&a;">]>)"
                    R"(<r v="&b;">&x;&b;&lt;&#x4E2D;</r>)");
  // The declared references &x; and &b; stay as written, while the predefined &lt; and the
  // character reference &#x4E2D; are decoded, giving "<中" at the end.
  EXPECT_EQ(Doc->DocumentElement()->Text(), "&x;&b;<中");
  EXPECT_EQ(Doc->DocumentElement()->GetAttribute("v"), "&b;");
}

TEST(XMLDocTest, TextOverTheSizeLimitIsRefusedAsAParseError) {
  // The content alone is 104857600 bytes (100 MiB), plus seven bytes of tags.
  std::string Huge = "<a>" + std::string(100u << 20, 'x') + "</a>";
  TXMLDocumentPtr Doc = CoDOMDocument::Create();
  EXPECT_FALSE(Doc->LoadXML(Huge));
  EXPECT_NE(Doc->ParseError().Reason.find("larger than"), std::string::npos);
  EXPECT_EQ(Doc->DocumentElement(), nullptr);
}

// Deep nesting is loaded, selected and written without recursion.
TEST(XMLDocTest, DeeplyNestedDocumentIsWrittenBack) {
  // The text is 1400001 bytes: 200000 three-byte start tags, one x, and 200000 four-byte end tags.
  // Writing must reproduce it exactly.
  const int Depth = 200000;
  std::string Text;
  for (int I = 0; I < Depth; ++I) Text += "<n>";
  Text += "x";
  for (int I = 0; I < Depth; ++I) Text += "</n>";
  auto Doc = Loaded(Text);
  EXPECT_EQ(Doc->Xml(), Text);
  // The document's Text joins all its text, here only the single x at the bottom.
  EXPECT_EQ(Doc->Text(), "x");
}

TEST(XMLDocTest, BuildingRefusesWhatXmlDoesNotAllow) {
  auto Doc = Loaded("<a><b/></a>");
  TXMLNode* A = Doc->DocumentElement();
  TXMLNode* B = A->FirstChild();
  // "1x" starts with a digit and "a b" contains a space, so neither is an XML name.
  EXPECT_THROW(Doc->CreateElement("1x"), EXMLDOMError);
  EXPECT_THROW(B->SetAttribute("a b", "v"), EXMLDOMError);
  // An ancestor under its own descendant, a second document element, a node from another document
  // and null are each refused. The check after them shows none of these calls changed the tree.
  EXPECT_THROW(B->AppendChild(A), EXMLDOMError);
  EXPECT_THROW(Doc->AppendChild(Doc->CreateElement("second")), EXMLDOMError);
  auto Other = Loaded("<z/>");
  EXPECT_THROW(A->AppendChild(Other->DocumentElement()), EXMLDOMError);
  EXPECT_THROW(A->AppendChild(nullptr), EXMLDOMError);
  EXPECT_EQ(Doc->Xml(), "<a><b/></a>");

  // A tree built apart and then appended keeps its nodes.
  TXMLNode* C = Doc->CreateElement("c");
  TXMLNode* D = Doc->CreateElement("d");
  C->AppendChild(D);
  D->SetAttribute("k", "1");
  // K is taken while D is still detached; the selection later returns the same attribute wrapper
  // once the subtree joins the document.
  TXMLNode* K = D->AttributeNode("k");
  B->AppendChild(C);
  // SetText escapes <, & and > but leaves the newline literal.
  D->SetText("t<&>\n");
  EXPECT_EQ(Doc->Xml(), "<a><b><c><d k=\"1\">t&lt;&amp;&gt;\n</d></c></b></a>");
  EXPECT_EQ(Doc->SelectSingleNode("//d/@k"), K);
  EXPECT_EQ(Doc->SelectSingleNode("//d"), D);
  // An attached node moves.
  A->AppendChild(D);
  // Appending an attached node takes it out of c, which is then written as the empty element <c/>.
  EXPECT_EQ(Doc->Xml(), "<a><b><c/></b><d k=\"1\">t&lt;&amp;&gt;\n</d></a>");
}

TEST(XMLDocTest, AttributeTextsSurviveWritingAndReading) {
  auto Doc = Loaded("<a/>");
  // Under XML attribute-value normalization a literal tab, CR or LF would be read back as a space,
  // so this round trip only passes if the writer encodes them. Both kinds of quote, and <, & and
  // >, are included as well.
  const std::string Value = "tab\there \"q\" 'a' <&> line\r\nend";
  Doc->DocumentElement()->SetAttribute("v", Value);
  EXPECT_EQ(Loaded(Doc->Xml())->DocumentElement()->GetAttribute("v"), Value);
}

TEST(XMLDocTest, FilesAreSavedAsUtf8AndLegacyFilesReadByTheirDeclaration) {
  testsupport::TTempFolder Folder;
  const std::string Body = R"(<frmX Caption="系统用户"/>)";
  auto Doc = Loaded(GbDeclaration + Body);
  // The document keeps its GB2312 declaration, yet Save writes UTF-8: the expected bytes are the
  // UTF-8 source literals.
  Doc->Save(Folder / "saved.Lng");
  EXPECT_EQ(ReadBytes(Folder / "saved.Lng"), GbDeclaration + Body);

  struct TCase {
    const char* Name;
    std::string Bytes;
    std::string Caption;
  };
  const std::string Big5Declaration = R"(<?xml version="1.0" encoding="BIG5"?>)";
  // The first case reads the UTF-8 bytes saved above despite their GB2312 declaration. The next
  // two are legacy bytes read by their declared encoding. The last two carry only a byte-order
  // mark and no declaration.
  const TCase Cases[] = {
      {"saved above", GbDeclaration + Body, "系统用户"},
      {"GB2312 bytes", UnicodeToCodePageBytes(GbDeclaration + Body, CP_GBK), "系统用户"},
      {"BIG5 bytes", UnicodeToCodePageBytes(Big5Declaration + R"(<frmX Caption="系統用戶"/>)", CP_BIG5), "系統用戶"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Body, "系统用户"},
      {"UTF-16 with a byte-order mark", "\xFF\xFE" + UnicodeToCodePageBytes(Body, CP_UTF16LE), "系统用户"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    testsupport::WriteFile(Folder / "f.Lng", C.Bytes);
    TXMLDocumentPtr File = CoDOMDocument::Create();
    // ASSERT ends the test on a failed load, so DocumentElement is never dereferenced as nullptr.
    ASSERT_TRUE(File->Load(Folder / "f.Lng")) << File->ParseError().Reason;
    EXPECT_EQ(File->DocumentElement()->GetAttribute("Caption"), C.Caption);
  }
  // The declaration read stays what the file said.
  EXPECT_EQ(Doc->Xml().substr(0, GbDeclaration.size()), GbDeclaration);
}

TEST(XMLDocTest, FilesThatCannotBeReadReportWhy) {
  testsupport::TTempFolder Folder;
  struct TCase {
    const char* Name;
    std::optional<std::string> Bytes;  // none: no file
    const char* Reason;
  };
  // Each case name plus ".xml" is its file name, so "huge" and "folder" meet the file and the
  // directory prepared below. "missing file" has no bytes and nothing prepared.
  const TCase Cases[] = {
      {"missing file", std::nullopt, "cannot be opened"},
      {"huge", std::nullopt, "larger than"},
      {"folder", std::nullopt, "cannot be"},
      {"GB bytes without a declaration", UnicodeToCodePageBytes("<a>中文</a>", CP_GBK), "declares no encoding"},
      {"GB bytes declared UTF-8", UnicodeToCodePageBytes(R"(<?xml version="1.0" encoding="UTF-8"?><a>中文</a>)", CP_GBK),
       "not in its declared encoding"},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"KOI9\"?><a>\xFF</a>", "not in its declared encoding"},
      {"malformed content", "<a><b></a>", "mismatch"},
  };
  // A file far over the limit is refused before it is read.
  std::filesystem::create_directory(Folder / "folder.xml");
  testsupport::WriteFile(Folder / "huge.xml", "");
  // resize_file extends the empty file with zero bytes to 100 MiB without any content being
  // written.
  std::filesystem::resize_file(Folder / "huge.xml", 100u << 20);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string FileName = Folder / (std::string(C.Name) + ".xml");
    if (C.Bytes) testsupport::WriteFile(FileName, *C.Bytes);
    TXMLDocumentPtr Doc = CoDOMDocument::Create();
    EXPECT_FALSE(Doc->Load(FileName));
    EXPECT_NE(Doc->ParseError().Reason.find(C.Reason), std::string::npos) << Doc->ParseError().Reason;
    // Url records the file name exactly as it was passed to Load.
    EXPECT_EQ(Doc->ParseError().Url, FileName);
  }
  auto Doc = Loaded("<a/>");
  // Saving into a folder that does not exist throws EInOutError rather than returning a result.
  EXPECT_THROW(Doc->Save(Folder / "no-folder/x.xml"), EInOutError);
}
