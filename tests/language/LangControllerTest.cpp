/*
 * Checks the language controller that finds and loads a form's .Lng document. It covers how
 * FileName is built from the UI code page's language folder and the package name, and how
 * activation loads a file or XMLText and fails when neither can be read. It also covers how
 * FileName and XMLText replace each other, how open and close events are raised, and how
 * GetLangMessage reads a Msg attribute with a fallback. The fixture records FileName at every
 * BeforeOpen, so tests can see which document each activation tried, even a failed one.
 */
#include "language/OvLangController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "tests/language/LanguageTestSupport.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class LangController : public languagetest::TLanguageConfiguration {
 protected:
  void SetUp() override {
    TLanguageConfiguration::SetUp();
    // Both ini files are written empty so the UI code page comes from the system page unless a
    // test writes otherwise.
    WriteClientIni("");
    WriteServerIni("");
    // Every activation attempt, failed ones included, records its FileName in Opened through this
    // event.
    Controller.BeforeOpen = TNotifyEvent::Of<&LangController::Record>(this);
  }
  void Record(TObject*) { Opened.push_back(Controller.FileName()); }

  // Activation must fail, leave the controller inactive and say why.
  void ExpectActivationFails(const std::string& Reason) {
    try {
      Controller.SetActive(true);
      ADD_FAILURE() << "activated";
    } catch (const LanguageControllerError& E) {
      EXPECT_THAT(E.Message(), HasSubstr(Reason));
      // Needed because HasSubstr of an empty Reason matches anything.
      EXPECT_FALSE(E.Message().empty());
    }
    EXPECT_FALSE(Controller.Active());
  }

  TOvLangController Controller{nullptr};
  std::vector<std::string> Opened;
};

TEST_F(LangController, FileNameFromTheLanguageFolderOfTheUICodePage) {
  struct Case {
    const char* System;
    const char* Ini;
    const char* Folder;  // created below the installation, '' for none
    bool Found;
  };
  // A 936 system finds CHS, UICodePage 950 finds CHT, and a 1252 system finds ENG. Without the
  // folder, or with a UI page that has no language code, FileName is just the package name plus
  // ".Lng" and LanguageDir is empty.
  const Case Cases[] = {
      {"936", "", "CHS", true},
      {"1252", "[CodePage]\nUICodePage=950\n", "CHT", true},
      {"1252", "", "ENG", true},
      {"936", "", "", false},                                 // no folder
      {"1252", "[CodePage]\nUICodePage=1252\n", "ENG", false},  // no language code
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.System) + " " + C.Ini + C.Folder);
    std::filesystem::remove_all(Install / "MultiLanguage");
    SystemCodePage(C.System);
    WriteClientIni(C.Ini);
    const std::string Folder = *C.Folder != '\0' ? MakeLanguageFolder(C.Folder) : std::string();
    // A fresh controller for each case, since the folder and the ini change between cases.
    TOvLangController Fresh(nullptr);
    Fresh.SetLangPackageName("TfrmBaseGene");
    EXPECT_EQ(Fresh.FileName(), (C.Found ? Folder : std::string()) + "TfrmBaseGene.Lng");
    EXPECT_EQ(LanguageDir(dtClient), C.Found ? Folder : std::string());
  }
}

// Server design finds CHS even though the client's UI page 437, which leads to ENG on a 1252
// system, is in the client ini.
TEST_F(LangController, ServerDesignUsesTheServerConfiguration) {
  WriteClientIni("[CodePage]\nUICodePage=437\n");
  const std::string Folder = MakeLanguageFolder("CHS");
  MakeLanguageFolder("ENG");
  Controller.SetDesignType(dtServer);
  Controller.SetLangPackageName("TfrmQvxb27");
  EXPECT_EQ(Controller.FileName(), Folder + "TfrmQvxb27.Lng");
}

TEST_F(LangController, InactiveAfterCreation) {
  EXPECT_FALSE(Controller.Active());
  EXPECT_EQ(Controller.DesignType(), dtClient);
  EXPECT_EQ(Controller.FileName(), "");
  EXPECT_EQ(Controller.XMLText()->Count(), 0);
  EXPECT_EQ(Controller.ExcludeControls()->Count(), 0);
  try {
    Controller.Reader();
    ADD_FAILURE() << "an inactive controller gave a reader";
  } catch (const LanguageControllerError& E) {
    EXPECT_EQ(E.Message(), "No active LanguageController!");
  }
}

// With no FileName the message is "Cannot Find File !"; a missing file is named in the message.
// BeforeOpen runs both times, recording "" and then the path.
TEST_F(LangController, ActivationWithoutADocumentFails) {
  ExpectActivationFails("Cannot Find File !");
  Controller.SetFileName(Install / "Missing.Lng");
  ExpectActivationFails("Missing.Lng");
  EXPECT_THAT(Opened, ElementsAre("", Install / "Missing.Lng"));
}

// An unclosed element, then plain text given through XMLText, which replaces the file; both fail,
// and both attempts reach BeforeOpen.
TEST_F(LangController, DocumentsThatCannotBeReadLeaveItInactive) {
  const std::string Folder = MakeLanguageFolder("CHS");
  testsupport::WriteFile(Folder + "TfrmX.Lng", "<frmX Caption=\"X\">");
  Controller.SetLangPackageName("TfrmX");
  ExpectActivationFails("");
  Controller.XMLText()->Add("not XML at all");
  ExpectActivationFails("");
  EXPECT_EQ(Opened.size(), 2u);
}

TEST_F(LangController, ActivationLoadsTheDocumentAndGivesAReader) {
  std::vector<std::string> Events;
  struct TRecorder {
    std::vector<std::string>* Events;
    void Open(TObject*) { Events->push_back("after open"); }
    void Close(TObject*) { Events->push_back("before close"); }
  } Recorder{&Events};
  Controller.AfterOpen = TNotifyEvent::Of<&TRecorder::Open>(&Recorder);
  Controller.BeforeClose = TNotifyEvent::Of<&TRecorder::Close>(&Recorder);
  const std::string Folder = MakeLanguageFolder("CHS");
  testsupport::WriteFile(Folder + "TfrmX.Lng", "<frmX Caption=\"X\"/>");
  Controller.SetLangPackageName("TfrmX");
  Controller.SetActive(true);
  EXPECT_TRUE(Controller.Active());
  EXPECT_NE(Controller.Reader(), nullptr);
  // The same name again changes nothing; another one closes the document.
  Controller.SetLangPackageName("TfrmX");
  EXPECT_TRUE(Controller.Active());
  Controller.SetLangPackageName("TfrmY");
  EXPECT_FALSE(Controller.Active());
  EXPECT_THROW(Controller.Reader(), LanguageControllerError);
  // The new package name has no file, so XMLText is given instead.
  Controller.XMLText()->Add("<frmY/>");
  Controller.SetActive(true);
  EXPECT_TRUE(Controller.Active());
  Controller.SetActive(false);
  // Open and close events alternate; changing the package name counts as a close.
  EXPECT_THAT(Events, ElementsAre("after open", "before close", "after open", "before close"));
}

// Adding a line to XMLText clears FileName, setting FileName empties XMLText, and SetXMLText
// copies the lines and clears FileName.
TEST_F(LangController, FileNameAndXMLTextReplaceEachOther) {
  Controller.SetFileName("a.Lng");
  Controller.XMLText()->Add("<frmX/>");
  EXPECT_EQ(Controller.FileName(), "");
  Controller.SetFileName("b.Lng");
  EXPECT_EQ(Controller.XMLText()->Count(), 0);
  EXPECT_EQ(Controller.FileName(), "b.Lng");
  TStringList Text;
  Text.Add("<frmY/>");
  Controller.SetXMLText(&Text);
  EXPECT_EQ(Controller.FileName(), "");
  EXPECT_EQ(Controller.XMLText()->Text(), Text.Text());
}

// Setting the same package name again does not rebuild FileName, so a file set by hand survives.
TEST_F(LangController, SamePackageNameKeepsTheFileName) {
  Controller.SetLangPackageName("TfrmX");
  Controller.SetFileName("elsewhere.Lng");
  Controller.SetLangPackageName("TfrmX");
  EXPECT_EQ(Controller.FileName(), "elsewhere.Lng");
}

// SetExcludeControls copies the list, so a later Add to the source is not seen; nullptr empties
// it.
TEST_F(LangController, ExcludeControlsIsACopy) {
  TStringList Names;
  Names.Add(" BTNOK ");
  Controller.SetExcludeControls(&Names);
  Names.Add("edCode");
  EXPECT_EQ(Controller.ExcludeControls()->Count(), 1);
  Controller.SetExcludeControls(nullptr);
  EXPECT_EQ(Controller.ExcludeControls()->Count(), 0);
}

// The default comes back when there is no file, a missing key, a key without Msg, a key that is
// not an XML name, or a document that is not well-formed. Otherwise the Msg of the first element
// with that name in document order is returned, here nested under Phrases.
TEST_F(LangController, GetLangMessageReadsTheMsgAttributeOrGivesItsDefault) {
  const std::string Default = "确实要删除此方案吗？";
  EXPECT_EQ(GetLangMessage(false, "TfrmBaseGene", "sDeleteProj", Default), Default) << "no file";
  const std::string Folder = MakeLanguageFolder("CHS");
  testsupport::WriteFile(Folder + "TfrmBaseGene.Lng",
                         "<frmBaseGene><Phrases><sDeleteProj Msg=\"删除方案？\"/><sReason Caption=\"x\"/>"
                         "</Phrases><sDeleteProj Msg=\"second\"/></frmBaseGene>");
  testsupport::WriteFile(Folder + "TfrmBroken.Lng", "<frmBroken><sDeleteProj Msg=\"x\"></frmBroken>");
  struct Case {
    bool IsServer;
    const char* FileBase;
    const char* Key;
    std::string Expected;
  };
  const Case Cases[] = {
      {false, "TfrmBaseGene", "sDeleteProj", "删除方案？"},  // the first element of the name
      {true, "TfrmBaseGene", "sDeleteProj", "删除方案？"},   // server side, same folder here
      {false, "TfrmBaseGene", "sReason", Default},          // no Msg attribute
      {false, "TfrmBaseGene", "sMissing", Default},
      {false, "TfrmBaseGene", "no key[", Default},          // not a name
      {false, "TfrmBroken", "sDeleteProj", Default},        // not well-formed
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.FileBase) + " " + C.Key);
    EXPECT_EQ(GetLangMessage(C.IsServer, C.FileBase, C.Key, Default), C.Expected);
  }
}

}  // namespace
