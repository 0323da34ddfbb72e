#pragma once

struct TShellRequest;

// Hands a shell request to the desktop; false when it has no answer.
bool RunShellRequest(const TShellRequest& Request);
