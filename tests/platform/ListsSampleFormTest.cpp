/*
 * Loads the list sample form from its resource and checks what it read, mostly by reading
 * published properties back as text by component and property name. Each expected triple names a
 * component, a property and the text that comes back: set properties come back as a bracketed list
 * and events as the handler's name. The list view's columns and items are then checked as objects,
 * because column settings, sort order and sub-items cannot be read that way.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/core/Classes.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "tests/platform/ListsTestForm.h"

namespace {

class ListsSampleFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset runs before the form is created, so the form is built on a freshly reset headless
    // driver.
    THeadlessDriver::Reset();
    Form = CreateForm<TListsSampleForm>(nullptr);
  }
  void TearDown() override {
    Form->Free();
    // ProcessMessages runs whatever is still queued after the free inside this test, not in the
    // next one.
    Application().ProcessMessages();
  }

  // FindComponent resolves the name on the loaded form, and GetPropText gives the value in the
  // spelling the resource uses.
  std::string Text(const std::string& Component, const std::string& Property) const {
    return GetPropText(Form->FindComponent(Component), Property);
  }

  TListsSampleForm* Form = nullptr;
};

}  // namespace

TEST_F(ListsSampleFormTest, TheResourceLoadsAndItsTextsReadBackByName) {
  const std::vector<std::array<std::string, 3>> Expected = {
      {"pgOption", "ActivePage", "tsOption1"},
      {"pgOption", "Hint", "请输入选项条件"},
      {"pgOption", "OnChanging", "pgOptionChanging"},
      {"tsOption1", "Caption", "基本选项"},
      {"tsOption2", "OnShow", "tsOption2Show"},
      {"tsPeriodOption", "Caption", "周期性设置"},
      {"tsPeriodOption", "TabVisible", "False"},
      {"lstCondition", "ViewStyle", "vsReport"},
      {"lstCondition", "SortType", "stText"},
      {"lstCondition", "OnEdited", "lstConditionEdited"},
      {"grReceive", "ColCount", "8"},
      {"grReceive", "Options", "[goFixedVertLine,goFixedHorzLine,goVertLine,goHorzLine,goEditing,goTabs,goAlwaysShowEditor]"},
      {"grDays", "ColCount", "7"},
      {"grDays", "FixedCols", "0"},
      {"grDays", "DefaultColWidth", "30"},
      {"grDays", "Options", "[goFixedVertLine,goFixedHorzLine,goVertLine,goHorzLine,goRowSelect]"},
  };
  // All cases run in one test, so the streamed label says which component and property differed.
  for (const auto& [Component, Property, Value] : Expected)
    EXPECT_EQ(Text(Component, Property), Value) << Component << "." << Property;

  TListView* List = Form->lstCondition;
  ASSERT_EQ(List->Columns()->Count(), 2);
  EXPECT_EQ(List->Columns()->Items(1)->Caption(), "Created");
  EXPECT_EQ(List->Columns()->Items(1)->Alignment(), taRightJustify);
  // Sorted by caption on loading; sub-items travel with their rows.
  ASSERT_EQ(List->Items()->Count(), 2);
  // Item 0 is "alpha" because the list was sorted when it loaded, and its sub-item shows that the
  // date moved with its row.
  EXPECT_EQ(List->Items()->Item(0)->Caption(), "alpha");
  EXPECT_EQ(List->Items()->Item(0)->SubItems()->Strings(0), "2023/12/31");
}
