#pragma once

#include <cstdint>
#include <string>

// Fetches Url into LocalFile over HTTP: written under a temporary name beside it and
// renamed into place when complete, never more than MaxBytes. False with
// Message on failure (the old file is left as it was).
bool HttpFetch(const std::string& Url, const std::string& LocalFile, long TimeoutSeconds, int64_t MaxBytes,
               std::string& Message, int64_t& Size);
