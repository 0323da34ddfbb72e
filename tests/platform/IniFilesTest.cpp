/*
 * Tests TIniFile reading against files written into a temporary folder. They cover lookups of
 * strings, integers, booleans and floats with their defaults, listing of sections and keys, a
 * missing file and line ends. They also cover decoding of files in legacy code pages or with a
 * UTF-8 or UTF-16 byte order mark. The system code page comes from an environment variable held by
 * TScopedEnv while each case runs. SampleIni packs the edge cases several tests share: keys and
 * sections repeated in another case, comments, quotes, and hex and malformed numbers.
 */
#include "platform/os/IniFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"

using ::testing::ElementsAre;
using testsupport::TScopedEnv;
using testsupport::TTempFolder;
using testsupport::WriteFile;

namespace {

// A key before any section, an indented ';' line and a line without '=' are all ignored by the
// lookups below. The second [database] repeats the first in lower case.
const char* const SampleIni =
    "; settings of the job module\r\n"
    "orphan=before any section\r\n"
    "[Database]\r\n"
    "Server = alpha \r\n"
    "server=second\r\n"
    "Port=1433\r\n"
    "Empty=\r\n"
    "HexDollar=$1A\r\n"
    "HexC=0x1A\r\n"
    "Negative=-5\r\n"
    "NotANumber=12abc\r\n"
    "  ; an indented comment=not a key\r\n"
    "a line without equals\r\n"
    "Quoted=\"  kept inside  \"\r\n"
    "Single='x'\r\n"
    "HalfQuoted=\"x\r\n"
    "[ Flags ]\r\n"
    "One=1\r\n"
    "Zero=0\r\n"
    "MinusOne=-1\r\n"
    "Word=True\r\n"
    "Ratio=2.5\r\n"
    "Exp=1e3\r\n"
    "Comma=2,5\r\n"
    "[database]\r\n"
    "Port=9999\r\n"
    "User=sa\r\n"
    "[Empty Section]\r\n";

class IniFile : public ::testing::Test {
 protected:
  // Returns the full path, so a test can rewrite the same name and check that a new TIniFile sees
  // the new bytes.
  std::string Write(const std::string& Bytes, const std::string& Name = "test.ini") {
    WriteFile(Folder / Name, Bytes);
    return Folder / Name;
  }
  TTempFolder Folder;
};

std::vector<std::string> LinesOf(const TStrings& L) {
  std::vector<std::string> R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L.Strings(I));
  return R;
}

}  // namespace

// Section and key names match regardless of case, and the first match wins, both within a section
// and across repeated sections. Values are trimmed unless wrapped in matching single or double
// quotes, which are removed. An unmatched quote stays.
TEST_F(IniFile, FirstMatchWinsAndDefaultsFillTheGaps) {
  const TIniFile Ini(Write(SampleIni));
  const struct {
    std::string Section, Key, Default, Expected;
  } Cases[] = {
      {"Database", "Server", "-", "alpha"},  // trimmed; the later "server" loses
      {"DATABASE", "SERVER", "-", "alpha"},
      {"Database", "Port", "-", "1433"},  // the second [database] does not override
      {"Database", "User", "-", "sa"},  // ... but adds its new keys
      {"Database", "Empty", "-", ""},
      {"Database", "Missing", "fallback", "fallback"},
      {"Nowhere", "Server", "fallback", "fallback"},
      {"Flags", "One", "-", "1"},  // "[ Flags ]" is trimmed
      {"Database", "Quoted", "-", "  kept inside  "},
      {"Database", "Single", "-", "x"},
      {"Database", "HalfQuoted", "-", "\"x"},
      {"Database", "; an indented comment", "-", "-"},
      {"Database", "a line without equals", "-", "-"},
      {"", "orphan", "-", "-"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Ini.ReadString(C.Section, C.Key, C.Default), C.Expected) << C.Section << "/" << C.Key;
}

// Integers accept a sign and '$' or '0x' hex, so $1A and 0x1A both give 26. A value with trailing
// letters, an empty value or a word gives the default.
TEST_F(IniFile, NumbersAndBooleansFollowTheClassicRules) {
  const TIniFile Ini(Write(SampleIni));
  const struct {
    std::string Section, Key;
    int Default, Expected;
  } Integers[] = {
      {"Database", "Port", 0, 1433},      {"Database", "HexDollar", 0, 26}, {"Database", "HexC", 0, 26},
      {"Database", "Negative", 0, -5},    {"Database", "NotANumber", 7, 7}, {"Database", "Empty", 7, 7},
      {"Database", "Missing", -3, -3},    {"Database", "Server", 8, 8},
  };
  for (const auto& C : Integers)
    EXPECT_EQ(Ini.ReadInteger(C.Section, C.Key, C.Default), C.Expected) << C.Key;

  // ReadBool reads an integer and takes any non-zero value, -1 included, as true. The word True is
  // not an integer, so it gives the default either way.
  const struct {
    std::string Key;
    bool Default, Expected;
  } Booleans[] = {
      {"One", false, true},   {"Zero", true, false}, {"MinusOne", false, true},
      {"Word", false, false},  // not an integer: the default
      {"Word", true, true},   {"Missing", true, true}, {"Missing", false, false},
  };
  for (const auto& C : Booleans) EXPECT_EQ(Ini.ReadBool("Flags", C.Key, C.Default), C.Expected) << C.Key;

  // ReadFloat accepts '.' and exponent notation, so 1e3 is 1000. A comma decimal is rejected and
  // gives the -1 default.
  const struct {
    std::string Key;
    double Expected;
  } Floats[] = {{"Ratio", 2.5}, {"Exp", 1000.0}, {"One", 1.0}, {"Comma", -1.0}, {"Word", -1.0}, {"Missing", -1.0}};
  for (const auto& C : Floats) EXPECT_DOUBLE_EQ(Ini.ReadFloat("Flags", C.Key, -1.0), C.Expected) << C.Key;
}

// The list passed in is cleared first, since "stale" is gone. Sections appear once each in file
// order, with [database] folded into Database.
TEST_F(IniFile, SectionsAndKeysCanBeListed) {
  const TIniFile Ini(Write(SampleIni));
  TStringList L;
  L.Add("stale");
  Ini.ReadSections(&L);
  EXPECT_THAT(LinesOf(L), ElementsAre("Database", "Flags", "Empty Section"));
  Ini.ReadSection("flags", &L);
  EXPECT_THAT(LinesOf(L), ElementsAre("One", "Zero", "MinusOne", "Word", "Ratio", "Exp", "Comma"));
  Ini.ReadSectionValues("Database", &L);
  // There are 11 lines: the ten distinct keys of the first section plus User; the duplicate server
  // and the second Port are left out.
  ASSERT_EQ(L.Count(), 11);
  EXPECT_EQ(L.Strings(0), "Server=alpha");
  EXPECT_EQ(L.Strings(2), "Empty=");
  EXPECT_EQ(L.Values("User"), "sa");
  // An unknown section leaves the list empty rather than stale.
  Ini.ReadSection("Nowhere", &L);
  EXPECT_EQ(L.Count(), 0);

  EXPECT_TRUE(Ini.SectionExists("DATABASE"));
  EXPECT_TRUE(Ini.SectionExists("Empty Section"));
  EXPECT_FALSE(Ini.SectionExists("Nowhere"));
  EXPECT_TRUE(Ini.ValueExists("Database", "empty"));
  EXPECT_FALSE(Ini.ValueExists("Database", "Missing"));
  EXPECT_FALSE(Ini.ValueExists("Nowhere", "Server"));
}

// A path that does not exist is no error: FileName still reports it, and every read gives its
// default.
TEST_F(IniFile, MissingFileIsAnEmptyIni) {
  const TIniFile Ini(Folder / "no-such.ini");
  EXPECT_EQ(Ini.FileName(), Folder / "no-such.ini");
  EXPECT_EQ(Ini.ReadString("Any", "Key", "default"), "default");
  EXPECT_EQ(Ini.ReadInteger("Any", "Key", 5), 5);
  TStringList L;
  Ini.ReadSections(&L);
  EXPECT_EQ(L.Count(), 0);
  EXPECT_FALSE(Ini.SectionExists("Any"));
}

struct EncodedIniCase {
  const char* What;
  std::string Bytes;
  std::string SystemCodePage;
};

TEST_F(IniFile, LegacyFilesAreReadInTheSystemCodePage) {
  // [语言] / 名称=中文 in each encoding; 中文 is D6 D0 CE C4 in GBK, A4 A4 A4 E5 in BIG5.
  const std::string Section = "\xE8\xAF\xAD\xE8\xA8\x80";  // 语言
  const std::string Key = "\xE5\x90\x8D\xE7\xA7\xB0";  // 名称
  const std::string Value = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
  const std::string Utf8 = "[" + Section + "]\r\n" + Key + "=" + Value + "\r\nCount=2\r\n";
  // Each case pairs the bytes with the system code page in force. The GBK bytes are read under
  // 936, UTF-8 without a mark is still read as UTF-8 under 936, and a byte order mark wins over
  // the 1252 setting.
  const EncodedIniCase Cases[] = {
      {"GBK with system code page 936", "[\xD3\xEF\xD1\xD4]\r\n\xC3\xFB\xB3\xC6=\xD6\xD0\xCE\xC4\r\nCount=2\r\n", "936"},
      {"UTF-8 under 936", Utf8, "936"},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + Utf8, "1252"},
      {"UTF-16LE with BOM", "\xFF\xFE" + UnicodeToCodePageBytes(Utf8, CP_UTF16LE), "1252"},
  };
  for (const auto& C : Cases) {
    // The variable holds the code page for this iteration; TScopedEnv goes out of scope at the end
    // of the loop body.
    TScopedEnv Cp("TANDREL_SYSTEM_CODEPAGE", C.SystemCodePage);
    const TIniFile Ini(Write(C.Bytes));
    EXPECT_EQ(Ini.ReadString(Section, Key, "-"), Value) << C.What;
    EXPECT_EQ(Ini.ReadInteger(Section, "Count", 0), 2) << C.What;
  }
}

TEST_F(IniFile, BigFiveFilesAreReadUnderCodePage950) {
  TScopedEnv Cp("TANDREL_SYSTEM_CODEPAGE", "950");
  // Here lines end in a bare '\n', and the value is the BIG5 form from the comment above; under
  // 950 it reads back as the same UTF-8 text as the 936 cases.
  const TIniFile Ini(Write("[Lang]\nName=\xA4\xA4\xA4\xE5\n"));
  EXPECT_EQ(Ini.ReadString("Lang", "Name", "-"), "\xE4\xB8\xAD\xE6\x96\x87");
}

TEST_F(IniFile, LineEndsOfEveryKindSplitLines) {
  // CR alone, LF alone and CRLF each end a line, and the last line needs no line end.
  const TIniFile Ini(Write("[A]\rx=1\ny=2\r\nz=3"));
  EXPECT_EQ(Ini.ReadString("A", "x", "-"), "1");
  EXPECT_EQ(Ini.ReadString("A", "y", "-"), "2");
  EXPECT_EQ(Ini.ReadString("A", "z", "-"), "3");
}

TEST_F(IniFile, AFileReadAgainIsReadAsItIsNow) {
  // Files are parsed once for the same bytes: a rewrite (even of the same
  // size) and, for a legacy file, another system code page read anew.
  const std::string Name = Write("[A]\nk=1\n");
  EXPECT_EQ(TIniFile(Name).ReadString("A", "k", "-"), "1");
  EXPECT_EQ(TIniFile(Name).ReadString("A", "k", "-"), "1");
  Write("[A]\nk=2\n");
  EXPECT_EQ(TIniFile(Name).ReadString("A", "k", "-"), "2");
  // Under the same name with new content, the reread drops section A, so nothing of the earlier
  // parse survives.
  Write("[B]\nk=3\n");
  const TIniFile Renamed(Name);
  EXPECT_EQ(Renamed.ReadString("A", "k", "-"), "-");
  EXPECT_EQ(Renamed.ReadString("B", "k", "-"), "3");
  const std::string Legacy = Write("[A]\nk=\xD6\xD0\xCE\xC4\n", "legacy.ini");
  // Code page 936, then 950, then 936 again: each switch must decode the unchanged bytes anew. The
  // expected text comes from CodePageBytesToUnicode with the same code page.
  for (const char* CodePage : {"936", "950", "936"}) {
    TScopedEnv Cp("TANDREL_SYSTEM_CODEPAGE", CodePage);
    EXPECT_EQ(TIniFile(Legacy).ReadString("A", "k", "-"),
              CodePageBytesToUnicode("\xD6\xD0\xCE\xC4", std::stoi(CodePage)))
        << CodePage;
  }
}
