// The real job form of QVXB27C in a real window, in Simplified Chinese and
// in English from the installed language files: a document number typed
// into its window and sent with the queue button, an unknown one refused in a
// message window, and the saved-set panel switched through its views with the
// mouse, a picture of each view (tools/screenshots writes them into
// docs/screenshots through TANDREL_SCREENSHOT_DIR, else into a scratch folder).
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <vector>
#include <string>

#include "controls/ExtPageControl.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PageControl.h"
#include "tests/job/JobTestHost.h"
#include "tests/qt/QtTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct TLanguage {
  const char* Tag;
  const char* Folder;
  const char* UICodePage;
};

constexpr TLanguage Languages[] = {{"zh-CN", "CHS", "936"}, {"en", "ENG", "437"}};

fs::path LanguageFolder() {
  const char* Data = std::getenv("TANDREL_TEST_DATA");
  return (Data != nullptr ? fs::path(Data) : fs::path("tests")) / "../language/MultiLanguage";
}

class JobFormWindow : public jobtest::TJobHost, public ::testing::WithParamInterface<TLanguage> {
 protected:
  void SetUp() override {
    TJobHost::SetUp();
    if (HasFatalFailure()) return;
    qttest::UseQtWidgets();
    const fs::path Target = Install / (std::string("MultiLanguage/") + GetParam().Folder);
    fs::create_directories(Target);
    for (const auto& Entry : fs::directory_iterator(LanguageFolder() / GetParam().Folder))
      fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
    WriteClientIni("[Server Information]\r\nComputerName=localhost\r\nServerPort=" +
                   std::to_string(Dispatcher.Port()) + "\r\n[CodePage]\r\nUICodePage=" + GetParam().UICodePage +
                   "\r\n");
    Documents->Existing = {"2401-20249011"};
    State->Messages["E100431"] = "销退单不存在!";
    const std::string Fields = "me01.Text;ed02.Text;cbo03.ItemIndex;";
    Server->Sets = {{"月底销退", "U01", "QVXB27", "20241213", Fields, "240120249011   \r\n01\r\n1\r\n"},
                    {"Weekly returns", "U01", "QVXB27", "20241206", Fields, "240120249012   \r\n02\r\n2\r\n"},
                    {"华东区退货", "U01", "QVXB27", "20241129", Fields, "240120249013   \r\n01\r\n0\r\n"}};
    if (const char* Dir = std::getenv("TANDREL_SCREENSHOT_DIR"); Dir != nullptr && *Dir != '\0')
      Folder = std::string(Dir) + "/";
    else
      Folder = Scratch.Path();
  }
  void TearDown() override {
    TJobHost::TearDown();
    qttest::Settle();
  }

  // The form's window once it has painted (again, after a change).
  QImage Shown() { return qttest::PaintedPicture(Form()); }

  void Save(const QImage& Picture, const std::string& Name) {
    qttest::SavePicture(Picture, Folder + Name + "-" + GetParam().Tag + ".png");
  }

  // OpenJob leaves the headless widgetset installed for the module's tests;
  // the form's window stays, and its changes go to the window again.
  void OpenJobInWindow() {
    OpenJob();
    qttest::UseQtWidgets();
  }

  std::string Folder;
};

// The number typed into the window's mask; leaving it for the system page
// checks the document, which exists: no message stops the user.
TEST_P(JobFormWindow, ATypedDocumentIsTakenAndLeftForTheSystemPage) {
  OpenJobInWindow();
  auto* Pages = dynamic_cast<TExtPageControl*>(Part("pgOption"));
  ASSERT_NE(Pages, nullptr);
  me01()->SetFocus();
  me01()->SetSelStart(0);
  QTest::keyClicks(qttest::WindowOf(Form()), "240120249011");
  EXPECT_TRUE(qttest::WaitFor([&] { return me01()->EditText() == "2401-20249011   "; })) << me01()->EditText();
  Pages->SetActivePage(dynamic_cast<TTabSheet*>(Part("tsOption2")));
  EXPECT_EQ(Pages->ActivePage(), Part("tsOption2"));
  ASSERT_EQ(Documents->Checks.size(), 1u);
  EXPECT_FALSE(qttest::Grab(Form()).isNull());
}

// The batch form's queue button clicked in the window sends the job with the
// typed document; whatever the form says afterwards is answered in its window.
TEST_P(JobFormWindow, TheQueueButtonClickedSendsTheTypedDocument) {
  Server->RequestAnswer = "20241213000007";
  OpenJobInWindow();
  me01()->SetFocus();
  me01()->SetSelStart(0);
  QTest::keyClicks(qttest::WindowOf(Form()), "240120249011");
  std::vector<std::string> Said;
  qttest::WhenReady([] { return dynamic_cast<TMessageForm*>(Screen().ActiveForm()) != nullptr; }, [&] {
    auto* Message = dynamic_cast<TMessageForm*>(Screen().ActiveForm());
    Said.push_back(Message->Message());
    qttest::Click(Message->Buttons().front());
  });
  qttest::Click(Button("btnOk"));
  qttest::Settle();
  ASSERT_EQ(Server->Requests.size(), 1u) << testing::PrintToString(Said);
  const Variant Values = Server->Requests[0].GetElement(2);
  EXPECT_EQ(Values.GetElement(VarArrayLowBound(Values, 1)).AsString(), "240120249011   ");
  Application().ProcessMessages();
  EXPECT_TRUE(Controller->IsClosed());
  EXPECT_EQ(Controller->ResultValue.AsString(), "20241213000007");
  EXPECT_EQ(Said.size(), 1u) << testing::PrintToString(Said);
}

// Leaving the number of a document that does not exist shows the message in
// a window of its own; its button, clicked, gives the focus back to the number.
TEST_P(JobFormWindow, AnUnknownDocumentIsRefusedInAMessageWindow) {
  OpenJobInWindow();
  me01()->SetFocus();
  me01()->SetSelStart(0);
  QTest::keyClicks(qttest::WindowOf(Form()), "240120249099");
  // Tab runs the message's modal loop; the click comes from inside it.
  std::string Shown;
  qttest::WhenReady([] { return dynamic_cast<TMessageForm*>(Screen().ActiveForm()) != nullptr; }, [&] {
    auto* Dialog = dynamic_cast<TMessageForm*>(Screen().ActiveForm());
    Shown = Dialog->Message();
    ASSERT_FALSE(Dialog->Buttons().empty());
    qttest::Click(Dialog->Buttons().front());
  });
  QTest::keyClick(qttest::WindowOf(Form()), Qt::Key_Tab);
  EXPECT_EQ(Shown, "销退单不存在!");
  EXPECT_EQ(Form()->ActiveControl(), me01());
}

TEST_P(JobFormWindow, SavedSetPanelCyclesItsViewsByMouse) {
  OpenJobInWindow();
  auto* List = dynamic_cast<TListView*>(Part("lstCondition"));
  auto* Panel = dynamic_cast<TControl*>(Part("pnlCondition"));
  auto* ViewButton = dynamic_cast<TControl*>(Part("ToolButton1"));
  ASSERT_NE(List, nullptr);
  ASSERT_NE(Panel, nullptr);
  ASSERT_NE(ViewButton, nullptr);
  ASSERT_EQ(List->Items()->Count(), 3);
  struct TView {
    TViewStyle Style;
    const char* Name;
  };
  // Each click on the view button moves to the next view, round to the first.
  const TView Views[] = {{vsIcon, "large-icons"},
                         {vsSmallIcon, "small-icons"},
                         {vsList, "list"},
                         {vsReport, "details"},
                         {vsIcon, nullptr}};
  for (const TView& View : Views) {
    SCOPED_TRACE(static_cast<int>(View.Style));
    EXPECT_EQ(List->ViewStyle(), View.Style);
    if (View.Name != nullptr) {
      const QImage Window = Shown();
      const QPoint Corner = qttest::WindowPoint(Panel, QPoint(0, 0));
      Save(Window.copy(Corner.x(), Corner.y(), Panel->Width(), Panel->Height()),
           std::string("saved-sets-") + View.Name);
    }
    qttest::Click(ViewButton);
    qttest::Settle();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, JobFormWindow, ::testing::ValuesIn(Languages),
                         [](const ::testing::TestParamInfo<TLanguage>& Info) {
                           return std::string(Info.param.Tag) == "en" ? "English" : "SimplifiedChinese";
                         });

}  // namespace
