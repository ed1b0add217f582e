// The window tests run on the same one QApplication as the platform tests:
// made before the first test and destroyed after the last, not at exit.
#include "platform/QtEnvironment.cpp" // NOLINT(bugprone-suspicious-include)
