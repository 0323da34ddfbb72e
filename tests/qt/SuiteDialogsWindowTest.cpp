// The manager's lookup dialogs in real windows on a demo installation: the
// list of sales returns and the calendar paint, take keys typed into the
// window and answer what was chosen there.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "platform/core/Automation.h"
#include "platform/ui/Edit.h"
#include "suite/demo/DemoInstallation.h"
#include "suite/manager/LookupDialog.h"
#include "suite/manager/SuiteManager.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/qt/QtTestSupport.h"

namespace {

// Fixture that builds a demo installation in the scratch folder and opens a suite manager for user
// DS. Tests call its Com_F2Window object through VarCall; the dialogs those calls open are modal,
// so WhenReady handlers drive them from inside the call.
class SuiteDialogsWindow : public frameworktest::TBaseGeneFixture {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    qttest::UseQtWidgets();
    TDemoOptions Demo;
    Demo.Folder = Scratch / "demo";
    TManagerOptions Options;
    Options.ConnectionString = MakeDemoInstallation(Demo).ConnectionString;
    Options.UserCode = "DS";
    Window_ = VarCall(CreateSuiteManager(Options), "Com_F2Window");
    const char* Dir = std::getenv("TANDREL_SCREENSHOT_DIR");
    Folder_ = Dir != nullptr && *Dir != '\0' ? std::string(Dir) + "/" : Scratch.Path();
  }
  void TearDown() override {
    // The manager object is released before the base fixture's TearDown runs.
    Window_ = Variant();
    TBaseGeneFixture::TearDown();
    qttest::Settle();
  }

  // The modal form of class T once its window has painted.
  template <class T>
  static T* ShownModal() {
    auto* Form = dynamic_cast<T*>(Screen().ActiveForm());
    // Null until a modal form of class T is active and has painted a frame, so the handler only
    // acts on a drawn window.
    return Form != nullptr && Form->Modal() && qttest::QtWidgets()->FramesPainted(Form) > 0 ? Form : nullptr;
  }

  void Save(const QImage& Picture, const std::string& Name) {
    const std::string File = Folder_ + Name + "-zh-CN.png";
    ASSERT_FALSE(Picture.isNull()) << File;
    ASSERT_TRUE(Picture.save(QString::fromStdString(File), "PNG")) << File;
    // Over 500 ink pixels shows the picture holds more than a plain surface.
    EXPECT_GT(qttest::InkPixels(Picture), 500) << File;
  }

  Variant Window_;
  std::string Folder_;
};

TEST_F(SuiteDialogsWindow, TheUserSearchesTheListInItsWindowAndPicksADocument) {
  QImage Picture;
  // The handler must be set up before F2GetData, because the call opens the list as a modal
  // window.
  qttest::WhenReady([] { return ShownModal<TfrmSuiteLookup>() != nullptr; }, [&] {
    TfrmSuiteLookup* List = ShownModal<TfrmSuiteLookup>();
    QTest::keyClicks(qttest::WindowOf(List), "0002");
    // Typing "0002" filters the list down to two rows; Down moves within them and Return picks
    // one.
    EXPECT_TRUE(qttest::WaitFor([&] { return List->VisibleRowCount() == 2; }));
    QTest::keyClick(qttest::WindowOf(List), Qt::Key_Down);
    Picture = qttest::Grab(List);
    QTest::keyClick(qttest::WindowOf(List), Qt::Key_Return);
  });
  // Nineteen request fields default to empty strings; only fields 0, 1, 2 and 6 are filled.
  std::vector<Variant> Request(19, Variant(""));
  Request[0] = Variant("COPTI");
  Request[1] = Variant("02");
  Request[2] = VarArrayOf({Variant(""), Variant(""), Variant("N"), Variant("U")});
  Request[6] = Variant("DEMO");
  const Variant Picked = VarCall(Window_, "F2GetData", {VarArrayOf(Request)});
  ASSERT_TRUE(VarIsArray(Picked));
  // The picked document comes back as the first row of the answer: 2402 and 20240002.
  EXPECT_EQ(Picked.GetElement(0).GetElement(0).AsString(), "2402");
  EXPECT_EQ(Picked.GetElement(0).GetElement(1).AsString(), "20240002");
  Save(Picture, "lookup-list");
}

TEST_F(SuiteDialogsWindow, TheCalendarTakesArrowKeysInItsWindow) {
  QImage Picture;
  qttest::WhenReady([] { return ShownModal<TfrmSuiteCalendar>() != nullptr; }, [&] {
    TfrmSuiteCalendar* Calendar = ShownModal<TfrmSuiteCalendar>();
    Picture = qttest::Grab(Calendar);
    // Up moves back one week: from 20240229, Return answers 20240222.
    QTest::keyClick(qttest::WindowOf(Calendar), Qt::Key_Up);
    QTest::keyClick(qttest::WindowOf(Calendar), Qt::Key_Return);
  });
  EXPECT_EQ(VarCall(Window_, "ShowInputDay", {VarArrayOf({Variant(false), Variant("20240229"), Variant("DEMO")})})
                .AsString(),
            "20240222");
  Save(Picture, "calendar");
}

}  // namespace
