/*
 * Exercises the runtime type-information layer: property lists, lookup by dotted path, text and
 * typed reads and writes, enumeration, set and identifier conversions, the class registry and the
 * case-folded name table. The fixture builds a small owned tree, a form that owns two controls, so
 * that component references and event names given as text can be resolved by name. Most tests go
 * through GetPropInfo and ResolvePropPath, which fold case and walk dotted paths. The later
 * ClassInfos tests check that those lookups see members published after an earlier lookup, follow
 * an object's current class, and give the same answers in several threads.
 */
#include "platform/rtti/TypInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/FoldedNameTable.h"
#include "platform/rtti/Identifiers.h"
#include "tests/platform/SampleClasses.h"

namespace {

class TypInfoTest : public ::testing::Test {
 protected:
  // Declared before Ok and Cancel, so it is already built when their initializers take its address
  // as owner.
  TSampleBase Form{nullptr};
  TSampleControl* Ok = new TSampleControl(&Form);
  TSampleControl* Cancel = new TSampleControl(&Form);

  // Names are set here because component references such as "btnCancel" and their error messages
  // are resolved by these names.
  void SetUp() override {
    Form.SetName("frmTest");
    Ok->SetName("btnOk");
    Cancel->SetName("btnCancel");
  }
};

TEST_F(TypInfoTest, ListsPropertiesInDeclarationOrderAncestorsFirst) {
  std::vector<std::string> Names;
  // The expected list starts with properties declared in ancestor classes and continues in each
  // class's declaration order, so reordering declarations changes this vector.
  for (const TPropInfo* P : GetPropList(Ok)) Names.push_back(P->Name);
  std::vector<std::string> Expected = {"Name",    "Tag",   "Caption", "Left",   "Width",    "Enabled",
                                       "Style",   "Options", "Ratio", "Accel",  "Glyph",    "Value",
                                       "Color",   "Cursor", "Font",   "Lines",  "Columns",  "Buddy",
                                       "ReadOnlyCount", "OnClick", "OnKeyDown", "OnKeyPress"};
  EXPECT_EQ(Names, Expected);
}

TEST_F(TypInfoTest, PropertiesCarryKindAndTypeName) {
  struct TCase {
    const char* Path;
    TTypeKind Kind;
    const char* TypeName;
  };
  // Color has kind tkInteger but type name TColor: an alias keeps its base kind and its own name.
  // The lower-case "font.charset" shows that lookup folds case and descends through the Font
  // object.
  const TCase Cases[] = {
      {"Left", tkInteger, "Integer"},        {"Width", tkInteger, "Word"},
      {"Enabled", tkEnumeration, "Boolean"}, {"Style", tkEnumeration, "TSampleStyle"},
      {"Options", tkSet, "TSampleOptions"},  {"Ratio", tkFloat, "Double"},
      {"Accel", tkChar, "Char"},             {"Caption", tkString, "string"},
      {"Value", tkVariant, "Variant"},       {"Color", tkInteger, "TColor"},
      {"Font", tkClass, "TSampleFont"},      {"Lines", tkClass, "TStrings"},
      {"Columns", tkClass, "TCollection"},   {"OnClick", tkMethod, "TNotifyEvent"},
      {"OnKeyDown", tkMethod, "TKeyEvent"},  {"font.charset", tkInteger, "TFontCharset"},
  };
  for (const TCase& C : Cases) {
    const TPropInfo* P = GetPropInfo(Ok, C.Path);
    ASSERT_NE(P, nullptr) << C.Path;
    EXPECT_EQ(P->Kind(), C.Kind) << C.Path;
    EXPECT_EQ(P->TypeName(), C.TypeName) << C.Path;
    // PropIsType is given the name upper-cased, so a match here shows the type-name comparison
    // ignores case.
    EXPECT_TRUE(PropIsType(Ok, C.Path, UpperCase(C.TypeName))) << C.Path;
  }
  // Style's ordinal range is 0..2, which is why SetOrdProp(Style, 3) is refused in
  // RefusesWhatTheTypeCannotHold.
  const TTypeInfo& Style = GetPropInfo(Ok, "Style")->PropType();
  EXPECT_EQ(Style.MinValue, 0);
  EXPECT_EQ(Style.MaxValue, 2);
  EXPECT_EQ(GetPropInfo(Ok, "Options")->PropType().ElementType->Name, "TSampleOption");
}

TEST_F(TypInfoTest, EveryKindRoundTripsAsText) {
  struct TCase {
    const char* Path;
    const char* Text;
    const char* Expected;
  };
  // Expected is the canonical text read back, not the input: numbers are trimmed and "$10" reads
  // as hex 16, enum and identifier names match in any case and come back in declared case, and
  // sets drop spaces and gain brackets around a bare element. Color "255" comes back as clRed
  // because that value has a name, while 1193046 has none and stays numeric. Buddy and OnClick are
  // looked up by name, and "nil" or "" clears them.
  const TCase Cases[] = {
      {"Left", " -12 ", "-12"},
      {"Width", "$10", "16"},
      {"Enabled", "false", "False"},
      {"Style", "STRAISED", "stRaised"},
      {"Options", "[soBold, soUnderline]", "[soBold,soUnderline]"},
      {"Options", "[]", "[]"},
      {"Options", "soItalic", "[soItalic]"},
      {"Ratio", "1.25", "1.25"},
      {"Accel", "x", "x"},
      {"Accel", "#65", "A"},
      {"Accel", "#200", "È"},
      {"Glyph", "确", "确"},
      {"Caption", " 确定 ", " 确定 "},
      {"Value", "abc", "abc"},
      {"Color", "clRed", "clRed"},
      {"Color", "clbtnface", "clBtnFace"},
      {"Color", "255", "clRed"},
      {"Color", "1193046", "1193046"},
      {"Cursor", "crHourGlass", "crHourGlass"},
      {"Font.Name", "Tahoma", "Tahoma"},
      {"Font.Charset", "134", "GB2312_CHARSET"},
      {"Font.Charset", "CHINESEBIG5_CHARSET", "CHINESEBIG5_CHARSET"},
      {"Buddy", "btnCancel", "btnCancel"},
      {"Buddy", "BTNCANCEL", "btnCancel"},
      {"Buddy", "nil", ""},
      {"OnClick", "btnOkClick", "btnOkClick"},
      {"OnClick", "", ""},
  };
  // All cases write to the same object in order, so each write replaces the previous one; Buddy
  // "nil" right after "BTNCANCEL" shows a set reference being cleared.
  for (const TCase& C : Cases) {
    SetPropText(Ok, C.Path, C.Text);
    EXPECT_EQ(GetPropText(Ok, C.Path), C.Expected) << C.Path << " = " << C.Text;
  }
}

TEST_F(TypInfoTest, ReadsAndWritesByKind) {
  SetOrdProp(Ok, "Style", stSunken);
  EXPECT_EQ(Ok->Style, stSunken);
  SetOrdProp(Ok, "Options", TSampleOptions{soItalic}.Bits());
  EXPECT_TRUE(Ok->Options.Contains(soItalic));
  EXPECT_EQ(GetSetProp(Ok, "Options", false), "soItalic");
  SetEnumProp(Ok, "Enabled", "False");
  EXPECT_EQ(GetEnumProp(Ok, "Enabled"), "False");
  SetFloatProp(Ok, "Ratio", 0.5);
  EXPECT_DOUBLE_EQ(GetFloatProp(Ok, "Ratio"), 0.5);
  SetStrProp(Ok, "Font.Name", "SimSun");
  EXPECT_EQ(Ok->Font()->Name, "SimSun");
  SetVariantProp(Ok, "Value", Variant(7));
  EXPECT_EQ(VarToStr(GetVariantProp(Ok, "Value")), "7");
  SetObjectProp(Ok, "Buddy", Cancel);
  EXPECT_EQ(GetObjectProp(Ok, "Buddy"), Cancel);
  // For a class-typed property GetOrdProp returns the object's address as an integer.
  EXPECT_EQ(GetOrdProp(Ok, "Buddy"), reinterpret_cast<intptr_t>(Cancel));
  // ReadOnlyCount can be read and holds 7; writing to it is refused in
  // RefusesWhatTheTypeCannotHold.
  EXPECT_EQ(GetOrdProp(Ok, "ReadOnlyCount"), 7);

  TStringList Source;
  Source.Add("one");
  SetObjectProp(Ok, "Lines", &Source);
  // Text() ends each line with CRLF, so the single line "one" reads back as "one\r\n".
  EXPECT_EQ(Ok->Lines()->Text(), "one\r\n");
  EXPECT_NE(GetObjectProp(Ok, "Lines"), &Source) << "the setter copies into the control's own list";
}

// Each refused write must throw EPropertyError and leave the property as it was; the last two
// checks show Width still at 75 and Buddy still null after the failed writes.
TEST_F(TypInfoTest, RefusesWhatTheTypeCannotHold) {
  // 70000 is above 65535, the largest value a Word holds.
  EXPECT_THROW(SetOrdProp(Ok, "Width", 70000), EPropertyError);
  EXPECT_THROW(SetOrdProp(Ok, "Style", 3), EPropertyError);
  // 8 sets a bit that matches no element of TSampleOptions.
  EXPECT_THROW(SetOrdProp(Ok, "Options", 8), EPropertyError);
  EXPECT_THROW(SetOrdProp(Ok, "ReadOnlyCount", 1), EPropertyError);
  EXPECT_THROW(GetStrProp(Ok, "Left"), EPropertyError);
  EXPECT_THROW(SetOrdProp(Ok, "Caption", 1), EPropertyError);
  // Form is a TSampleBase, not the TSampleControl that Buddy requires.
  EXPECT_THROW(SetObjectProp(Ok, "Buddy", &Form), EPropertyError);
  EXPECT_EQ(Ok->Width, 75);
  EXPECT_EQ(Ok->Buddy(), nullptr);
}

TEST_F(TypInfoTest, TextErrorsNamePropertyAndValue) {
  struct TCase {
    const char* Path;
    const char* Text;
    const char* Message;
  };
  // Messages quote the raw text, the property and its type name, while set errors name only the
  // bad element. FormKeyDown is found as a method, but its arguments do not match TNotifyEvent.
  // Only a substring match is required, so a message may carry more context around it.
  const TCase Cases[] = {
      {"Style", "stRound", "Invalid value 'stRound' for property 'Style' (TSampleStyle)"},
      {"Left", "12px", "Invalid value '12px' for property 'Left' (Integer)"},
      {"Color", "clPink", "Invalid value 'clPink' for property 'Color' (TColor)"},
      {"Options", "[soBold,soWide]", "Invalid set element 'soWide' of TSampleOptions for property 'Options'"},
      {"Accel", "xy", "Invalid value 'xy' for property 'Accel' (Char)"},
      {"Buddy", "btnNone", "Component 'btnNone' not found for property 'Buddy' (TSampleControl)"},
      {"OnClick", "NoSuchClick", "Method 'NoSuchClick' not found for property 'OnClick' (TNotifyEvent)"},
      {"OnClick", "FormKeyDown", "Method 'FormKeyDown' does not have the arguments of property 'OnClick'"},
  };
  for (const TCase& C : Cases) {
    try {
      SetPropText(Ok, C.Path, C.Text);
      ADD_FAILURE() << C.Path << " = " << C.Text << " was accepted";
    } catch (const EConvertError& E) {
      EXPECT_NE(E.Message().find(C.Message), std::string::npos) << E.Message();
    }
    // TrySetPropText reports each of the same failures as false instead of throwing.
    EXPECT_FALSE(TrySetPropText(Ok, C.Path, C.Text)) << C.Path;
  }
}

// A null instance, an empty path, an unknown name at any depth, a step through a non-object
// property, or a step through a null reference (Lone has no Buddy) gives nullptr and false without
// throwing. SetPropText instead throws EPropertyError naming the missing segment and the class
// that was searched.
TEST_F(TypInfoTest, MissingPropertiesAreQuietOrNamed) {
  struct TCase {
    const TObject* Instance;
    const char* Path;
  };
  TSampleControl Lone(nullptr);
  const TCase Missing[] = {{nullptr, "Caption"}, {Ok, ""},           {Ok, "Missing"},
                           {Ok, "Font.Missing"}, {Ok, "Caption.Size"}, {&Lone, "Buddy.Caption"}};
  for (const TCase& C : Missing) {
    EXPECT_EQ(GetPropInfo(C.Instance, C.Path), nullptr) << C.Path;
    EXPECT_FALSE(IsPublishedProp(C.Instance, C.Path)) << C.Path;
    EXPECT_FALSE(TrySetPropText(const_cast<TObject*>(C.Instance), C.Path, "1")) << C.Path;
  }
  try {
    SetPropText(Ok, "Font.Size", "9");
    FAIL();
  } catch (const EPropertyError& E) {
    EXPECT_EQ(E.Message(), "Property 'Size' does not exist in class TSampleFont");
  }
  // FindPropInfo throws where GetPropInfo returns nullptr.
  EXPECT_THROW(FindPropInfo(Ok, "Caption.Size"), EPropertyError);
  // Case is folded in every segment of the path, not only the first.
  EXPECT_NE(GetPropInfo(Ok, "FONT.NAME"), nullptr);
}

TEST(TypeInfos, EnumerationAndSetTexts) {
  const TTypeInfo& Style = TypeInfoFor(static_cast<TSampleStyle*>(nullptr));
  // Out-of-range ordinals give an empty name, unknown names give -1, and name lookup ignores case.
  EXPECT_EQ(GetEnumName(Style, 1), "stRaised");
  EXPECT_EQ(GetEnumName(Style, 3), "");
  EXPECT_EQ(GetEnumValue(Style, "stsunken"), 2);
  EXPECT_EQ(GetEnumValue(Style, "stRound"), -1);

  // A set value is a bit mask with bit n for ordinal n, so 0b101 is ordinals 0 and 2, soBold and
  // soUnderline. Passing false drops the brackets. Parsing accepts spaces, any order and "" as the
  // empty set, and it rejects an unclosed bracket or an empty element.
  TTypeInfo Options = MakeSetTypeInfo(TypeInfoFor(static_cast<TSampleOption*>(nullptr)));
  EXPECT_EQ(SetToString(Options, 0b101), "[soBold,soUnderline]");
  EXPECT_EQ(SetToString(Options, 0b101, false), "soBold,soUnderline");
  EXPECT_EQ(StringToSet(Options, " [ soUnderline , soBold ] "), 0b101u);
  EXPECT_EQ(StringToSet(Options, ""), 0u);
  EXPECT_THROW(StringToSet(Options, "[soBold"), EConvertError);
  EXPECT_THROW(StringToSet(Options, "[soBold,,soItalic]"), EConvertError);
}

TEST(Identifiers, ConvertBothWays) {
  struct TCase {
    bool (*ToIdent)(int32_t, std::string&);
    bool (*ToInt)(const std::string&, int32_t&);
    int32_t Value;
    const char* Ident;
  };
  const TCase Cases[] = {
      {ColorToIdent, IdentToColor, clRed, "clRed"},
      {ColorToIdent, IdentToColor, static_cast<int32_t>(0xFF00000F), "clBtnFace"},
      {ColorToIdent, IdentToColor, clBtnHighlight, "clBtnHighlight"},
      {ColorToIdent, IdentToColor, clBtnShadow, "clBtnShadow"},
      {ColorToIdent, IdentToColor, clGrayText, "clGrayText"},
      {ColorToIdent, IdentToColor, clActiveCaption, "clActiveCaption"},
      {ColorToIdent, IdentToColor, clCaptionText, "clCaptionText"},
      {ColorToIdent, IdentToColor, clInactiveCaption, "clInactiveCaption"},
      {ColorToIdent, IdentToColor, clInactiveCaptionText, "clInactiveCaptionText"},
      {ColorToIdent, IdentToColor, clWindow, "clWindow"},
      {ColorToIdent, IdentToColor, clSilver, "clSilver"},
      {CursorToIdent, IdentToCursor, -11, "crHourGlass"},
      {CursorToIdent, IdentToCursor, crHandPoint, "crHandPoint"},
      {CharsetToIdent, IdentToCharset, 134, "GB2312_CHARSET"},
      {CharsetToIdent, IdentToCharset, 136, "CHINESEBIG5_CHARSET"},
  };
  for (const TCase& C : Cases) {
    std::string Ident;
    // Each case converts the value to its identifier and back from the lower-cased identifier,
    // covering both directions and case-insensitive parsing in one pass.
    ASSERT_TRUE(C.ToIdent(C.Value, Ident)) << C.Ident;
    EXPECT_EQ(Ident, C.Ident);
    int32_t Value = 0;
    ASSERT_TRUE(C.ToInt(LowerCase(C.Ident), Value)) << C.Ident;
    EXPECT_EQ(Value, C.Value);
  }
  int32_t Value = 0;
  // clLtGray is accepted as a second name for clSilver, though ColorToIdent writes clSilver.
  EXPECT_TRUE(IdentToColor("clLtGray", Value));
  EXPECT_EQ(Value, clSilver);
  EXPECT_FALSE(IdentToCharset("BIG5", Value));
  // A colour without a name is written as "$" plus eight hex digits; StringToColor reads that form
  // or a name and throws EConvertError for anything else.
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  EXPECT_EQ(StringToColor("$00123456"), 0x123456);
  EXPECT_EQ(StringToColor("clBtnFace"), clBtnFace);
  EXPECT_THROW(StringToColor("pink"), EConvertError);
}

TEST(ClassInfos, NameParentAndInheritance) {
  TSampleDerived Form(nullptr);
  EXPECT_EQ(Form.ClassName(), "TSampleDerived");
  // ClassParent goes up one level; InheritsFrom accepts either a template class or a class-info
  // pointer, and TObject is the root with a null parent.
  EXPECT_EQ(Form.ClassParent(), &TSampleBase::StaticClassInfo());
  EXPECT_EQ(Form.ClassType(), &TSampleDerived::StaticClassInfo());
  EXPECT_TRUE(Form.InheritsFrom<TComponent>());
  EXPECT_TRUE(Form.InheritsFrom(&TObject::StaticClassInfo()));
  EXPECT_FALSE(Form.InheritsFrom<TSampleControl>());
  TStringList Lines;
  EXPECT_EQ(Lines.ClassName(), "TStringList");
  EXPECT_EQ(Lines.ClassParent()->ClassName(), "TStrings");
  EXPECT_EQ(TObject::StaticClassInfo().ClassParent(), nullptr);
}

TEST(ClassInfos, RegistryFindsAndCreatesByName) {
  TSampleBase Owner(nullptr);
  // Registry lookup folds case; GetClass returns nullptr where FindClass throws EClassNotFound.
  EXPECT_EQ(GetClass("tsamplecontrol"), &TSampleControl::StaticClassInfo());
  EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
  EXPECT_THROW(FindClass("TNoSuchClass"), EClassNotFound);

  // CreateComponentOfClass builds an instance of the named class with the given owner.
  TComponent* Created = CreateComponentOfClass("TSAMPLECONTROL", &Owner);
  EXPECT_EQ(Created->ClassName(), "TSampleControl");
  EXPECT_EQ(Created->Owner(), &Owner);
  // TPersistent reports that it cannot be created, and creating TStrings throws EInvalidOperation.
  EXPECT_FALSE(FindClass("TPersistent").CanCreate());
  EXPECT_THROW(FindClass("TStrings").Create(&Owner), EInvalidOperation);

  // A second class of a registered name cannot take the name over.
  TClassInfo Impostor("TSampleControl", &TComponent::StaticClassInfo(), nullptr, nullptr);
  // RegisterClass refuses a second class info under a taken name, and the registered one stays in
  // place.
  EXPECT_THROW(RegisterClass(Impostor), EInvalidOperation);
  EXPECT_EQ(GetClass("TSampleControl"), &TSampleControl::StaticClassInfo());
}

TEST(ClassInfos, MembersAreFoundByNameInAnyCaseTheNearestClassFirst) {
  TClassInfo Base("TTestBase", &TObject::StaticClassInfo(), nullptr, nullptr);
  TClassInfo Derived("TTestDerived", &Base, nullptr, nullptr);
  Base.AddProperty("Value");
  Base.AddProperty("Width");
  Derived.AddProperty("VALUE");
  Base.AddMethod({"Clicked", nullptr, nullptr, nullptr});
  Derived.AddField({"btnOk", nullptr, nullptr, nullptr});

  // FindProperty searches the class itself before its ancestors, so Derived's "VALUE" hides Base's
  // "Value" while "WIDTH" falls through to Base.
  EXPECT_EQ(Derived.FindProperty("value")->DeclaringClass, &Derived);
  EXPECT_EQ(Base.FindProperty("value")->DeclaringClass, &Base);
  EXPECT_EQ(Derived.FindProperty("WIDTH")->DeclaringClass, &Base);
  EXPECT_EQ(Derived.FindProperty("Widths"), nullptr);
  EXPECT_EQ(Derived.FindProperty(""), nullptr);
  EXPECT_NE(Derived.FindMethod("CLICKED"), nullptr);
  // Fields, like properties, are searched only from the asked class upward, so a field added to
  // Derived is not visible from Base.
  EXPECT_EQ(Base.FindField("btnok"), nullptr);
  EXPECT_NE(Derived.FindField("BTNOK"), nullptr);

  // A member published after a lookup is found by the next one.
  Derived.AddProperty("Height");
  EXPECT_EQ(Derived.FindProperty("height")->DeclaringClass, &Derived);
}

// An object of whatever class a test gives it.
class TShapeShifter : public TObject {
 public:
  // Returned as the object's class, so a test can switch the class between lookups.
  const TClassInfo* Info = nullptr;
  const TClassInfo* ClassInfo() const override { return Info; }
};

// Names are resolved on an object's class as the class is now, whether the
// name's text is new or the same text is asked again, changed in place.
TEST(ClassInfos, PropertyPathsFollowClassAndMembersAsTheyAreNow) {
  // Held in an optional so that emplace later builds a new class info in the same storage, at the
  // same address as the destroyed one; lookups must then see only the new class's members.
  std::optional<TClassInfo> Base(std::in_place, "TTestBase", &TObject::StaticClassInfo(), nullptr, nullptr);
  TClassInfo Derived("TTestDerived", &*Base, nullptr, nullptr);
  Base->AddProperty("Value");
  Base->AddProperty("Width");
  TShapeShifter Object;
  Object.Info = &Derived;
  std::string Path = "Value";
  // Resolves Path against Object's current class, checks that GetPropInfo agrees with
  // ResolvePropPath, and returns the declaring class or nullptr when nothing is found.
  auto DeclaredBy = [&]() -> const TClassInfo* {
    TObject* Target = nullptr;
    const TPropInfo* Prop = nullptr;
    if (!ResolvePropPath(&Object, Path, Target, Prop)) return nullptr;
    EXPECT_EQ(GetPropInfo(&Object, Path), Prop);
    return Prop->DeclaringClass;
  };
  EXPECT_EQ(DeclaredBy(), &*Base);
  EXPECT_EQ(DeclaredBy(), &*Base) << "asked again";
  Derived.AddProperty("Value");
  EXPECT_EQ(DeclaredBy(), &Derived) << "published after the lookup";
  // Path is the same std::string with its text changed in place, so lookups must go by the current
  // text, not by which string object is passed.
  Path = "Width";
  EXPECT_EQ(DeclaredBy(), &*Base) << "another name at the same place";
  Path = "WIDTH";
  EXPECT_EQ(DeclaredBy(), &*Base);
  Path = "Height";
  EXPECT_EQ(DeclaredBy(), nullptr);
  Path = "Value";
  Object.Info = &*Base;
  EXPECT_EQ(DeclaredBy(), &*Base) << "another class";
  // A class gone and another made in its place.
  Base.reset();
  Base.emplace("TTestOther", &TObject::StaticClassInfo(), nullptr, nullptr);
  // The new TTestOther has no properties yet, so "Value" is not found until one is added.
  EXPECT_EQ(DeclaredBy(), nullptr);
  Base->AddProperty("VALUE");
  EXPECT_EQ(DeclaredBy(), &*Base);
}

// Each thread finds names by place in its own cache, freed when it ends.
TEST(ClassInfos, PropertyPathsResolveAlikeInSeveralThreads) {
  // Covers a hit, a miss, a dotted path and a duplicate in another case, so each kind of lookup is
  // compared across threads.
  const std::vector<std::string> Names = {"Caption", "Tag", "Name", "Font", "Missing", "Font.Name", "caption"};
  TSampleControl Sample(nullptr);
  std::vector<const TPropInfo*> Expected;
  // Computed once on the main thread from a separate instance; equal pointers are expected because
  // property info belongs to the class, not to the instance.
  for (const std::string& Name : Names) Expected.push_back(GetPropInfo(&Sample, Name));
  std::atomic<int> Wrong{0};
  std::vector<std::thread> Threads;
  for (int T = 0; T < 4; ++T)
    Threads.emplace_back([&] {
      TSampleControl Own(nullptr);
      for (int Round = 0; Round < 500; ++Round)
        for (size_t I = 0; I < Names.size(); ++I) {
          TObject* Target = nullptr;
          const TPropInfo* Prop = nullptr;
          if (!ResolvePropPath(&Own, Names[I], Target, Prop)) Prop = nullptr;
          // Wrong is atomic because four threads increment it; the total is checked only after
          // every thread is joined.
          if (Prop != Expected[I]) ++Wrong;
        }
    });
  for (std::thread& Thread : Threads) Thread.join();
  EXPECT_EQ(Wrong.load(), 0);
}

TEST(ClassInfos, FoldedNameTableKeepsTheFirstOfANameAndGrows) {
  std::vector<std::string> Names;
  for (int I = 0; I < 100; ++I) Names.push_back("Name" + std::to_string(I));
  const std::string Upper = "NAME7";
  // Starts with room for 2 entries, so the 100 adds below make it grow several times.
  TFoldedNameTable<std::string> Table(2);
  // The table stores pointers into Names, which is fully filled before the first Add so its
  // elements never move.
  for (const std::string& Name : Names) Table.Add(Name, &Name);
  Table.Add(Upper, &Upper);
  // "NAME7" folds to the same key as "Name7", and Find still returns the first entry added.
  for (const std::string& Name : Names) EXPECT_EQ(Table.Find(UpperCase(Name)), &Name) << Name;
  EXPECT_EQ(Table.Find("name7"), &Names[7]);
  EXPECT_EQ(Table.Find("Name100"), nullptr);
  // Only letter case is folded; a space makes a different name.
  EXPECT_EQ(Table.Find("Name 7"), nullptr);
  EXPECT_EQ(FoldedNameHash("aZ_9"), FoldedNameHash("Az_9"));
}

}  // namespace
