/*
 * Converts a schedule record to and from the one-line text stored with a job. ScheduleToText
 * validates the record and joins its fields with '|' and ','. ScheduleFromText caps the length and
 * splits the text. It then rebuilds the same variant array the job form sends, every number still
 * a text, and hands it to ScheduleFromVariant, so stored texts and form records share one set of
 * checks and messages.
 */
#include "schedule/ScheduleText.h"

#include <vector>

#include "schedule/ScheduleValues.h"

namespace schedule {

namespace {

// Far above any valid record; longer texts are refused before they are split.
constexpr size_t MaxTextLength = 256;

// There is always at least one part. An empty text gives one empty part, and "a,,b" gives "a", "",
// "b", so empty fields reach the readers, which report them as missing.
std::vector<std::string> Split(const std::string& Text, char Sep) {
  std::vector<std::string> Parts(1);
  for (char C : Text) {
    if (C == Sep)
      Parts.emplace_back();
    else
      Parts.back() += C;
  }
  return Parts;
}

Variant TextArray(const std::vector<std::string>& Parts, size_t From) {
  std::vector<Variant> Items;
  // Parts before From are skipped; the pattern passes 1 to drop its kind.
  for (size_t I = From; I < Parts.size(); ++I) Items.emplace_back(Parts[I]);
  return VarArrayOf(Items);
}

// The pattern text as the [kind, detail] array the job form builds, its
// numbers still texts, so one reader checks both forms.
Variant PatternVariant(const std::string& Text) {
  const std::vector<std::string> P = Split(Text, ',');
  if (P.size() < 2) values::Fail("the cycle pattern '" + Text + "' has no detail");
  const Variant Kind = P[0];
  // Days and hours carry one detail value, not an array: "0,5" becomes ["0", "5"], while "1,2,3"
  // becomes ["1", ["2", "3"]]. An unknown kind takes the array branch, and its kind is refused
  // later by CyclePatternFromVariant.
  if (P[0] == "0" || P[0] == "3") {
    if (P.size() != 2) values::Fail("the cycle pattern '" + Text + "' has extra fields");
    return VarArrayOf({Kind, P[1]});
  }
  return VarArrayOf({Kind, TextArray(P, 1)});
}

}  // namespace

std::string ScheduleToText(const ScheduleRecord& R) {
  ValidateSchedule(R);
  const auto N = [](int V) { return std::to_string(V); };
  const CyclePattern& P = R.Pattern;
  std::string Pattern;
  switch (P.Kind) {
    case CycleKind::Days:
      Pattern = "0," + N(P.Every);
      break;
    case CycleKind::Weeks:
      Pattern = "1," + N(P.Every) + "," + N(P.Weekday);
      break;
    case CycleKind::Months:
      Pattern = P.Rule == MonthRule::DayOfMonth
                    ? "2,0," + N(P.Every) + "," + N(P.DayOfMonth)
                    : "2,1," + N(P.Every) + "," + N(P.Occurrence) + "," + N(P.Weekday);
      break;
    case CycleKind::Hours:
      // HoursText writes fixed notation with '.', which is the form ReadHours accepts when the
      // text is read back.
      Pattern = "3," + values::HoursText(P.Hours);
      break;
  }
  std::string Range = YmdText(R.Range.Start);
  switch (R.Range.Kind) {
    case RangeKind::NoEnd:
      Range += ",0";
      break;
    case RangeKind::AfterCount:
      Range += ",1," + N(R.Range.Count);
      break;
    case RangeKind::UntilDate:
      Range += ",2," + YmdText(R.Range.End);
      break;
  }
  return "Y|" + values::RunTimeText(R.Hour, R.Minute) + "|" + Pattern + "|" + Range;
}

ScheduleRecord ScheduleFromText(const std::string& Text) {
  // The length is checked before splitting, so no oversized text is split or copied into parts.
  if (Text.size() > MaxTextLength)
    values::Fail("the text is " + std::to_string(Text.size()) + " characters long, above " +
                 std::to_string(MaxTextLength));
  const std::vector<std::string> E = Split(Text, '|');
  // "Y|08:00|0,1" has only 3 parts and fails here. A '|' inside a field also changes the count.
  if (E.size() != 4)
    values::Fail("'" + Text + "' has " + std::to_string(E.size()) +
                 " parts, not 4 (Y|hh:nn|pattern|range)");
  return ScheduleFromVariant(
      VarArrayOf({E[0], E[1], PatternVariant(E[2]), TextArray(Split(E[3], ','), 0)}));
}

}  // namespace schedule
