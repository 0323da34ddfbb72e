#pragma once

// The installation the framework tests configure.

#include "tests/env/InstallationTest.h"

namespace frameworktest {

using envtest::TFormPtr;
using TFrameworkConfiguration = envtest::TInstallationTest;

}  // namespace frameworktest
