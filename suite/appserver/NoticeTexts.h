#pragma once

#include <string>

struct TClaimedRun;
struct TRunResult;

// A completion notice's title and text in a user's language, by the code
// page the suite keeps for the user (936 Simplified Chinese, 950
// Traditional Chinese, any other English).
struct TNoticeText {
  std::string Title;
  std::string Body;
};

TNoticeText NoticeText(const TClaimedRun& Run, const TRunResult& Result, const std::string& CodePage);
