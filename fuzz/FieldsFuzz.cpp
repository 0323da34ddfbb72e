/*
 * Draws three small integers and then four zero-separated texts from the input, and drives the
 * field, padding and date routines with them inside one try block. The first Exception therefore
 * skips every later call for that input.
 */
#include "env/LibStrs.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Exceptions.h"

// The separated-field and date utilities on any texts.
FUZZ_TARGET(Fields) {
  TFuzzInput In(Data, Size);
  // Index spans -2 to 20, so field lookups see negative and out-of-range positions, and Index * 3
  // gives pad widths from -6 to 60.
  const int Index = In.Int(-2, 20);
  const int Layout = In.Int(0, 6);
  const int Count = In.Int(-40, 40);
  std::string Text = In.Part();
  const std::string Sep = In.Part();
  const std::string Other = In.Part();
  const std::string Format = In.Part();
  try {
    GetSepField(Text, Sep, Index);
    CountSepFields(Text, Sep);
    ReplaceAllStr(Text, Sep, Other, Index % 2 == 0);
    PadRightStr(Text, Index * 3);
    ParseDateLayout(Text, static_cast<TDateType>(Layout), Sep);
    YmdToDate(Text);
    IsValidYmd(Text);
    ShiftYmd(Variant(Text), Other, Count);
    TDateTime Date = 0;
    TryStrToDateTime(Text, Date);
    TryStrToDate(Other, Date);
    if (Format.size() < 64) FormatDateTime(Format, 45000.5 + Count);
    FormatDateLayout(static_cast<TDateType>(Layout), Sep, 45000 + Count);
    CutSepField(Text, Sep);
  } catch (const Exception&) {
  }
}
